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
  RunLoop::main().schedule(duration, [] { ScreenTransitions::shared().letGoOfEnded(Clock::now()); });
}

ScreenTransition* ScreenTransitions::of(const View& container) {
  for (auto& transition : transitions_) {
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
  return transitions_;
}

void ScreenTransitions::finishAll() {
  std::erase_if(transitions_, [](const ScreenTransition& t) { return !t.followedCover; });
}

void ScreenTransitions::letGoOfEnded(double now) {
  std::erase_if(transitions_, [now](const ScreenTransition& t) { return t.container.expired() || t.isOver(now); });
}

}  // namespace kit
