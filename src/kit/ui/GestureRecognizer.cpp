/*
 * Decides whether a touch counts for a gesture and tells the targets. mayBegin and recognize share
 * the checks in accepts; only recognize runs actions, with the state at Ended while they run and
 * Possible afterwards.
 */
#include "kit/ui/GestureRecognizer.h"

#include "kit/ui/View.h"

namespace kit {

// A null target removes every entry.
void GestureRecognizer::removeTargetIdentity(const void* target) {
  std::erase_if(targets_, [target](const Entry& e) { return target == nullptr || e.target == target; });
}

Point GestureRecognizer::locationInView(const View* view) const {
  if (!view) return location_;
  return view->convertPointFromView(location_, nullptr);
}

bool GestureRecognizer::accepts(Point pointInWindow, View& touched) {
  if (!enabled_) return false;
  auto d = delegate();
  if (d && !d->gestureRecognizerShouldReceiveTouch(*this, touched)) return false;
  // Stored before the delegate's second question, so that its answer can depend on locationInView.
  location_ = pointInWindow;
  if (d && !d->gestureRecognizerShouldBegin(*this)) {
    state_ = GestureState::Failed;
    return false;
  }
  return true;
}

bool GestureRecognizer::mayBegin(Point pointInWindow, View& touched) {
  auto self = shared_from_this();
  if (!accepts(pointInWindow, touched)) return false;
  state_ = GestureState::Possible;
  return true;
}

bool GestureRecognizer::recognize(Point pointInWindow, View& touched) {
  auto self = shared_from_this();  // a target may detach this recogniser
  if (!accepts(pointInWindow, touched)) return false;
  state_ = GestureState::Ended;
  // Actions may add or remove targets, which would upset a loop over targets_ itself.
  auto targets = targets_;
  for (auto& entry : targets) {
    if (entry.action) entry.action(*this);
  }
  state_ = GestureState::Possible;
  return true;
}

}  // namespace kit
