#pragma once
// The base of views that act on touches: buttons, text fields. Targets are bound per event
// and can be replaced (a reused cell points its button at the new record):
//
//   button->addTarget(this, &Screen::loginAction, kit::ControlEvent::TouchUpInside);
//   cell->button()->removeAllTargets();
//   cell->button()->addAction([weak] { ... }, kit::ControlEvent::TouchUpInside);
#include "kit/ui/Target.h"
#include "kit/ui/View.h"

#include <functional>
#include <vector>

namespace kit {

enum class ControlEvent : unsigned {
  TouchDown = 1u << 0,
  TouchUpInside = 1u << 6,
  ValueChanged = 1u << 12,
  EditingDidBegin = 1u << 16,
  EditingChanged = 1u << 17,
  EditingDidEnd = 1u << 18,
  EditingDidEndOnExit = 1u << 19,
  AllEvents = 0xFFFFFFFFu,
};
inline ControlEvent operator|(ControlEvent a, ControlEvent b) {
  return static_cast<ControlEvent>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
inline bool hasEvent(ControlEvent set, ControlEvent event) {
  return (static_cast<unsigned>(set) & static_cast<unsigned>(event)) != 0;
}

// Control states; a state with no value of its own shows the normal one.
enum class ControlState : unsigned { Normal = 0, Highlighted = 1, Disabled = 2, Selected = 4 };
inline ControlState operator|(ControlState a, ControlState b) {
  return static_cast<ControlState>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

enum class ContentHorizontalAlignment { Center, Left, Right, Fill };
enum class ContentVerticalAlignment { Center, Top, Bottom, Fill };

class Control : public View {
 public:
  using View::View;

  bool isEnabled() const { return enabled_; }
  virtual void setEnabled(bool enabled);
  bool isSelected() const { return selected_; }
  virtual void setSelected(bool selected);
  bool isHighlighted() const { return highlighted_; }
  virtual void setHighlighted(bool highlighted);
  ControlState state() const;

  ContentHorizontalAlignment contentHorizontalAlignment() const { return horizontalAlignment_; }
  void setContentHorizontalAlignment(ContentHorizontalAlignment alignment);
  ContentVerticalAlignment contentVerticalAlignment() const { return verticalAlignment_; }
  void setContentVerticalAlignment(ContentVerticalAlignment alignment);

  template <class T>
  void addTarget(T* target, void (T::*action)(), ControlEvent events) {
    TargetRef<T> ref(target);
    entries_.push_back({ref.identity(), events, [ref, action](Control& sender) {
                          ref.with(&sender, [&](T& t) { (t.*action)(); });
                        }});
  }
  // An action that takes the sender (the control, as the type the action names).
  template <class T, class Sender>
  void addTarget(T* target, void (T::*action)(Sender&), ControlEvent events) {
    TargetRef<T> ref(target);
    entries_.push_back({ref.identity(), events, [ref, action](Control& sender) {
                          auto* typed = dynamic_cast<Sender*>(&sender);
                          if (typed) ref.with(&sender, [&](T& t) { (t.*action)(*typed); });
                        }});
  }
  // A closure; it must not hold its owner strongly (capture a weak pointer).
  void addAction(std::function<void()> action, ControlEvent events);
  // Removes the actions of `target` (any object; null: every target) for `events`.
  template <class T>
  void removeTarget(T* target, ControlEvent events = ControlEvent::AllEvents) {
    removeTargetIdentity(target ? dynamic_cast<const void*>(target) : nullptr, events);
  }
  void removeAllTargets();
  std::size_t actionCount(ControlEvent event) const;
  // Runs the actions bound to `event`, in the order they were added.
  void sendActionsForControlEvents(ControlEvent event);

  // A tap on an enabled control sends touch-down and touch-up-inside; a disabled one takes
  // the tap and does nothing.
  bool handleTap(Point pointInSelf) override;

 private:
  void removeTargetIdentity(const void* identity, ControlEvent events);

  struct Entry {
    const void* target;
    ControlEvent events;
    std::function<void(Control&)> action;
  };

  bool enabled_ = true;
  bool selected_ = false;
  bool highlighted_ = false;
  ContentHorizontalAlignment horizontalAlignment_ = ContentHorizontalAlignment::Center;
  ContentVerticalAlignment verticalAlignment_ = ContentVerticalAlignment::Center;
  std::vector<Entry> entries_;
};

}  // namespace kit
