/*
 * Keeps the list of running transitions and keyboard slides, stamping each with the clock as it
 * begins and replacing the one it supersedes. Ended records are swept out by a timer set for each
 * transition and whenever the playing ones are asked for, which releases the views they hold.
 * Records whose container or window is gone are swept out too.
 */
#include "kit/ui/ScreenTransitions.h"

#include "kit/foundation/Clock.h"
#include "kit/foundation/RunLoop.h"
#include "kit/ui/View.h"

#include <algorithm>

namespace kit {

ScreenTransitions& ScreenTransitions::shared() {
  static ScreenTransitions transitions;
  return transitions;
}

void ScreenTransitions::begin(ScreenTransition transition) {
  if (transition.container.expired()) return;
  std::erase_if(transitions_, [&](const ScreenTransition& t) {
    return t.container.expired() || t.samePlaceAs(transition);
  });
  transition.start = Clock::now();
  const double duration = transition.duration;
  transitions_.push_back(std::move(transition));
  // The timer sweeps whatever is over instead of removing this record, so a replacement survives
  // it: with 0.35 s each, one begun 0.1 s later ends at 0.45 and stays when the first timer fires
  // at 0.35.
  RunLoop::main().schedule(duration, [] { ScreenTransitions::shared().letGoOfEnded(Clock::now()); });
}

ScreenTransition* ScreenTransitions::of(const View& container) {
  for (auto& transition : transitions_) {
    // The pointer goes into the vector, so a later begin, drop or sweep can invalidate it; use it
    // before calling any of those.
    if (transition.isScreenChange() && transition.container.lock().get() == &container) return &transition;
  }
  return nullptr;
}

void ScreenTransitions::drop(const View& container) {
  std::erase_if(transitions_, [&](const ScreenTransition& t) {
    auto held = t.container.lock();
    return !held || (t.isScreenChange() && held.get() == &container);
  });
}

void ScreenTransitions::dropAlert(const View& alert) {
  std::erase_if(transitions_, [&](const ScreenTransition& t) { return !t.isScreenChange() && t.front.get() == &alert; });
}

std::vector<ScreenTransition> ScreenTransitions::playing(double now) {
  letGoOfEnded(now);
  // Returned as a copy whose shared pointers keep the views alive for the caller even if the list
  // changes meanwhile.
  return transitions_;
}

bool ScreenTransitions::playsIn(const View& window, double now) {
  letGoOfEnded(now);
  return std::any_of(transitions_.begin(), transitions_.end(), [&](const ScreenTransition& t) {
    auto container = t.container.lock();
    // The container may be the window itself or a view nested in it, such as a stack's.
    return container && (container.get() == &window || container->isDescendantOfView(window));
  });
}

void ScreenTransitions::beginKeyboard(KeyboardMotion motion) {
  auto window = motion.window.lock();
  if (!window) return;
  // Clearing the window's earlier slide first keeps one per window, so keyboardOf can return its
  // first match.
  dropKeyboard(*window);
  motion.start = Clock::now();
  keyboards_.push_back(std::move(motion));
}

const KeyboardMotion* ScreenTransitions::keyboardOf(const View& window, double now) const {
  for (const auto& motion : keyboards_) {
    // Being const, this cannot sweep, so it skips slides that are over but still listed.
    if (motion.window.lock().get() == &window && !motion.isOver(now)) return &motion;
  }
  return nullptr;
}

void ScreenTransitions::dropKeyboard(const View& window) {
  std::erase_if(keyboards_, [&](const KeyboardMotion& m) {
    auto held = m.window.lock();
    return !held || held.get() == &window;
  });
}

void ScreenTransitions::finishAll() {
  std::erase_if(transitions_, [](const ScreenTransition& t) { return !t.followedCover; });
  keyboards_.clear();
}

void ScreenTransitions::letGoOfEnded(double now) {
  // isOver is false while a finger follows a transition, so such a record goes here only when its
  // container is gone, however long the finger stays down.
  std::erase_if(transitions_, [now](const ScreenTransition& t) { return t.container.expired() || t.isOver(now); });
  std::erase_if(keyboards_, [now](const KeyboardMotion& m) { return m.window.expired() || m.isOver(now); });
}

}  // namespace kit
