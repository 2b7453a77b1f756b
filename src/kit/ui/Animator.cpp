/*
 * Turns view changes made inside animation blocks into timed transitions and runs each block's
 * completion. Open blocks form a stack, and a change goes to the innermost one. Ending a block
 * moves its transitions into a running group under a fresh id, with a run-loop timer for the
 * latest end. A group leaves when that timer fires or when cancelling empties it.
 */
#include "kit/ui/Animator.h"

#include "kit/foundation/Clock.h"
#include "kit/foundation/RunLoop.h"
#include "kit/ui/View.h"

#include <algorithm>
#include <utility>

namespace kit {

namespace {
constexpr std::size_t kHistoryLimit = 1024;
}

Animator& Animator::shared() {
  static Animator animator;
  return animator;
}

void Animator::begin(double duration, double delay, const AnimationOptions& options, bool keyframes) {
  Open block{std::max(0.0, duration), std::max(0.0, delay), options, 0, 1, {}};
  (void)keyframes;
  open_.push_back(std::move(block));
}

void Animator::keyframe(double relativeStart, double relativeDuration, const std::function<void()>& changes) {
  if (open_.empty()) {
    if (changes) changes();
    return;
  }
  Open& block = open_.back();
  double savedStart = block.stepStart;
  double savedDuration = block.stepDuration;
  block.stepStart = std::clamp(relativeStart, 0.0, 1.0);
  // The step is cut to fit the block: a start of 0.75 with a duration of 0.5 becomes 0.25 long.
  block.stepDuration = std::clamp(relativeDuration, 0.0, 1.0 - block.stepStart);
  if (changes) changes();
  block.stepStart = savedStart;
  block.stepDuration = savedDuration;
}

void Animator::withoutAnimation(const std::function<void()>& changes) {
  // Restoring the saved value rather than false lets these calls nest.
  bool saved = suspended_;
  suspended_ = true;
  if (changes) changes();
  suspended_ = saved;
}

void Animator::record(View& view, const char* property, const AnimatedValue& from, const AnimatedValue& to) {
  if (!isRecording()) return;
  Open& block = open_.back();
  Transition t;
  t.view = view.weak_from_this();
  t.property = property;
  t.from = from;
  t.to = to;
  t.start = Clock::now();
  // Fractions become seconds here: in a 2 s block delayed by 1 s, a step at 0.25 lasting 0.5 gets
  // delay 1.5 and duration 1.
  t.delay = block.delay + block.stepStart * block.duration;
  t.duration = block.stepDuration * block.duration;
  t.curve = block.options.curve;
  block.transitions.push_back(std::move(t));
}

void Animator::end(std::function<void(bool)> completion) {
  if (open_.empty()) return;
  Open block = std::move(open_.back());
  open_.pop_back();
  // Copied before the move below empties the block; the oldest entries go once the history passes
  // its limit.
  for (const auto& t : block.transitions) history_.push_back(t);
  if (history_.size() > kHistoryLimit) history_.erase(history_.begin(), history_.end() - kHistoryLimit);

  std::uint64_t id = nextId_++;
  Group group;
  group.transitions = std::move(block.transitions);
  group.completion = std::move(completion);
  if (group.transitions.empty()) {
    // Nothing changed: the completion runs on the next turn, finished.
    auto done = std::move(group.completion);
    if (done) RunLoop::main().post([done] { done(true); });
    return;
  }
  double end = 0;
  for (const auto& t : group.transitions) end = std::max(end, t.endTime() - Clock::now());
  group.timer = RunLoop::main().schedule(end, [this, id] { finish(id, true); });
  running_.emplace(id, std::move(group));
}

void Animator::finish(std::uint64_t id, bool finished) {
  auto it = running_.find(id);
  if (it == running_.end()) return;
  // The completion is taken out and the group erased before it runs, so it may start or cancel
  // animations without disturbing this entry.
  auto completion = std::move(it->second.completion);
  RunLoop::main().cancel(it->second.timer);
  running_.erase(it);
  if (completion) completion(finished);
}

std::vector<Transition> Animator::transitions(const View* view) const {
  std::vector<Transition> result;
  const double now = Clock::now();
  for (const auto& [id, group] : running_) {
    for (const auto& t : group.transitions) {
      if (t.endTime() < now) continue;
      if (view && t.view.lock().get() != view) continue;
      result.push_back(t);
    }
  }
  return result;
}

void Animator::cancel(const View& view) {
  // Ids are collected first, since erasing from the map inside the loop would invalidate its
  // iterator. Transitions of views that no longer exist go too.
  std::vector<std::uint64_t> emptied;
  for (auto& [id, group] : running_) {
    auto before = group.transitions.size();
    std::erase_if(group.transitions, [&](const Transition& t) {
      auto v = t.view.lock();
      return !v || v.get() == &view;
    });
    if (group.transitions.empty() && before > 0) emptied.push_back(id);
  }
  for (auto id : emptied) {
    auto it = running_.find(id);
    if (it == running_.end()) continue;
    auto completion = std::move(it->second.completion);
    RunLoop::main().cancel(it->second.timer);
    running_.erase(it);
    // Posted, so the caller's code finishes before the completion runs.
    if (completion) RunLoop::main().post([completion] { completion(false); });
  }
}

void Animator::reset() {
  // Timers are left to fire: nextId_ is not reset, so an old id matches no new group and finish
  // returns at once.
  auto running = std::move(running_);
  running_.clear();
  open_.clear();
  history_.clear();
  suspended_ = false;
}

}  // namespace kit
