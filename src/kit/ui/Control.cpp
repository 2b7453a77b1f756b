/*
 * Holds a control's state flags and its list of bound actions. Changing a flag asks for a layout
 * pass, but setting the value it already has does nothing. A tap on an enabled control becomes two
 * events, and each event runs the entries whose mask includes it.
 */
#include "kit/ui/Control.h"

#include <utility>

namespace kit {

void Control::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  setNeedsLayout();
}

void Control::setSelected(bool selected) {
  if (selected_ == selected) return;
  selected_ = selected;
  setNeedsLayout();
}

void Control::setHighlighted(bool highlighted) {
  if (highlighted_ == highlighted) return;
  highlighted_ = highlighted;
  setNeedsLayout();
}

// The flags combine as bits: highlighted and selected together give 1 | 4 = 5.
ControlState Control::state() const {
  unsigned s = 0;
  if (highlighted_) s |= static_cast<unsigned>(ControlState::Highlighted);
  if (!enabled_) s |= static_cast<unsigned>(ControlState::Disabled);
  if (selected_) s |= static_cast<unsigned>(ControlState::Selected);
  return static_cast<ControlState>(s);
}

void Control::setContentHorizontalAlignment(ContentHorizontalAlignment alignment) {
  horizontalAlignment_ = alignment;
  setNeedsLayout();
}

void Control::setContentVerticalAlignment(ContentVerticalAlignment alignment) {
  verticalAlignment_ = alignment;
  setNeedsLayout();
}

void Control::addAction(std::function<void()> action, ControlEvent events) {
  // A closure has no target identity, so removing by a non-null target leaves it in place.
  entries_.push_back({nullptr, events, [action = std::move(action)](Control&) {
                        if (action) action();
                      }});
}

void Control::removeTargetIdentity(const void* target, ControlEvent events) {
  std::erase_if(entries_, [&](const Entry& e) {
    return (target == nullptr || e.target == target) && hasEvent(events, e.events);
  });
}

void Control::removeAllTargets() { entries_.clear(); }

std::size_t Control::actionCount(ControlEvent event) const {
  std::size_t n = 0;
  // Adds 0 or 1 per entry, so one bound to several events counts once.
  for (const auto& e : entries_) n += hasEvent(e.events, event);
  return n;
}

void Control::sendActionsForControlEvents(ControlEvent event) {
  // Keeps the control alive if an action drops its last owner; the control must itself be owned by
  // a shared_ptr.
  auto keep = shared_from_this();
  auto entries = entries_;  // an action may change the targets
  for (auto& e : entries) {
    if (hasEvent(e.events, event) && e.action) e.action(*this);
  }
}

bool Control::handleTap(Point) {
  if (!enabled_) return true;
  sendActionsForControlEvents(ControlEvent::TouchDown);
  sendActionsForControlEvents(ControlEvent::TouchUpInside);
  return true;
}

}  // namespace kit
