#pragma once
// The recorder behind View::animateWithDuration. While a block runs, view setters report
// their changes here; each becomes a Transition, and the block's completion is scheduled on
// the main run loop for when the longest of them ends (at once, on the next turn, when the
// block changed nothing). Tests read the recorded transitions; the manual clock moves them.
#include "kit/ui/Transition.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace kit {

class Animator {
 public:
  static Animator& shared();

  bool isRecording() const { return !open_.empty() && !suspended_; }

  // One animation block: begin, run the block, end.
  void begin(double duration, double delay, const AnimationOptions& options, bool keyframes = false);
  void end(std::function<void(bool)> completion);
  // Inside a key-frame block: the next changes form a step at these fractions of the whole.
  void keyframe(double relativeStart, double relativeDuration, const std::function<void()>& changes);
  void withoutAnimation(const std::function<void()>& changes);

  // Called by view setters inside a block.
  void record(View& view, const char* property, const AnimatedValue& from, const AnimatedValue& to);

  // Transitions still running at the clock's time (of one view, or of all when null).
  std::vector<Transition> transitions(const View* view = nullptr) const;
  // Every transition recorded since the last reset, finished ones too (tests).
  const std::vector<Transition>& history() const { return history_; }
  // Ends the block animations of `view`: their transitions go, and a block left with none
  // completes with finished = false.
  void cancel(const View& view);
  // Drops everything without running completions (between tests).
  void reset();

 private:
  struct Group {
    std::vector<Transition> transitions;
    std::function<void(bool)> completion;
    std::uint64_t timer = 0;
  };
  struct Open {
    double duration;
    double delay;
    AnimationOptions options;
    double stepStart = 0;
    double stepDuration = 1;
    std::vector<Transition> transitions;
  };

  void finish(std::uint64_t id, bool finished);

  std::vector<Open> open_;
  bool suspended_ = false;
  std::map<std::uint64_t, Group> running_;
  std::uint64_t nextId_ = 1;
  std::vector<Transition> history_;
};

}  // namespace kit
