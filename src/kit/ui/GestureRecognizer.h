#pragma once
// Gesture recognisers attached to views. The window offers each gesture to the recognisers
// on the touched view and its superviews (deepest first); one that is enabled, whose
// delegate lets it receive the touch and begin, recognises it and calls its targets.
//
// A plain GestureRecognizer stands for the gestures made by the system itself (the
// navigation stack's swipe back); TapGestureRecognizer is the one screens attach.
#include "kit/foundation/Geometry.h"
#include "kit/ui/Target.h"

#include <functional>
#include <memory>
#include <vector>

namespace kit {

class GestureRecognizer;
class View;

class GestureRecognizerDelegate {
 public:
  virtual ~GestureRecognizerDelegate() = default;
  virtual bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer) {
    (void)recognizer;
    return true;
  }
  virtual bool gestureRecognizerShouldReceiveTouch(GestureRecognizer& recognizer, View& touched) {
    (void)recognizer;
    (void)touched;
    return true;
  }
};

enum class GestureState { Possible, Began, Changed, Ended, Cancelled, Failed };

class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
 public:
  using Action = std::function<void(GestureRecognizer&)>;

  GestureRecognizer() = default;
  explicit GestureRecognizer(Action action) { addTarget(std::move(action)); }
  template <class T>
  GestureRecognizer(T* target, void (T::*action)(GestureRecognizer&)) {
    addTarget(target, action);
  }
  virtual ~GestureRecognizer() = default;

  void addTarget(Action action) { targets_.push_back({nullptr, std::move(action)}); }
  template <class T>
  void addTarget(T* target, void (T::*action)(GestureRecognizer&)) {
    TargetRef<T> ref(target);
    targets_.push_back({ref.identity(), [ref, action](GestureRecognizer& r) {
                          auto v = r.view();
                          ref.with(v.get(), [&](T& t) { (t.*action)(r); });
                        }});
  }
  template <class T>
  void addTarget(T* target, void (T::*action)()) {
    TargetRef<T> ref(target);
    targets_.push_back({ref.identity(), [ref, action](GestureRecognizer& r) {
                          auto v = r.view();
                          ref.with(v.get(), [&](T& t) { (t.*action)(); });
                        }});
  }
  template <class T>
  void removeTarget(T* target) {
    removeTargetIdentity(target ? dynamic_cast<const void*>(target) : nullptr);
  }

  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled) { enabled_ = enabled; }
  std::shared_ptr<GestureRecognizerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<GestureRecognizerDelegate> delegate) { delegate_ = std::move(delegate); }
  bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
  void setCancelsTouchesInView(bool cancels) { cancelsTouchesInView_ = cancels; }

  // The view it is attached to.
  std::shared_ptr<View> view() const { return view_.lock(); }
  GestureState state() const { return state_; }
  // Where the last gesture happened, in `view`'s coordinates (the window's when null).
  Point locationInView(const View* view) const;

  // Offers a gesture at `pointInWindow` that touched `touched`: answers whether this
  // recogniser took it (and then ran its targets).
  bool recognize(Point pointInWindow, View& touched);
  // Whether a gesture that follows the finger (the swipe back) may begin at `pointInWindow`
  // on `touched`: enabled, and the delegate lets it receive the touch and begin. Runs no
  // target; the owner of the gesture moves what it moves.
  bool mayBegin(Point pointInWindow, View& touched);

 private:
  friend class View;
  // Enabled, and the delegate lets it receive the touch and begin (else it has failed).
  bool accepts(Point pointInWindow, View& touched);
  void removeTargetIdentity(const void* identity);
  struct Entry {
    const void* target;
    Action action;
  };

  std::vector<Entry> targets_;
  bool enabled_ = true;
  bool cancelsTouchesInView_ = true;
  std::weak_ptr<GestureRecognizerDelegate> delegate_;
  std::weak_ptr<View> view_;
  GestureState state_ = GestureState::Possible;
  Point location_;
};

}  // namespace kit
