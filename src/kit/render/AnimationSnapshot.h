#pragma once
// The animations in flight at one moment, taken once per frame, and what each view looks
// like then. Block animations (the Animator's transitions) move frame, bounds, centre, alpha,
// background colour and transform from their old to their new value; layer-style animations
// attached to the view (opacity, position, bounds, transform and its scale, rotation and
// translation parts, background colour, stroke end) override them while they play, and after
// it when they are kept with a forwards fill. The screen transitions playing then (a push's
// slide, a presentation's rise, a swipe back under the finger) come with it.
#include "kit/render/Presentation.h"
#include "kit/ui/ScreenTransition.h"
#include "kit/ui/Transition.h"

#include <unordered_map>
#include <vector>

namespace kit {

class View;

class AnimationSnapshot {
 public:
  AnimationSnapshot() = default;
  // The transitions the Animator has running at clock time `now`, and the screen transitions.
  static AnimationSnapshot take(double now);

  double now() const { return now_; }
  bool empty() const { return byView_.empty(); }
  const std::vector<Transition>* transitionsOf(const View& view) const;

  const std::vector<ScreenTransition>& screenTransitions() const { return screens_; }
  // The screen transition whose screens are subviews of `container`, if one plays.
  const ScreenTransition* screenTransitionOf(const View& container) const;
  // The screen transition that cross-fades what `bar` shows, if one plays.
  const ScreenTransition* barTransitionOf(const View& bar) const;
  // Whether a screen transition plays by the clock (one a finger follows waits for it).
  bool screensMoveByThemselves() const;
  // Whether a screen transition draws `view` with one of its screens (a bar it carries).
  bool carries(const View& view) const;
  // The coming or going of `alert` that plays, if any.
  const ScreenTransition* alertMotionOf(const View& alert) const;

  // The view as it shows at the snapshot's time.
  Presentation present(const View& view) const;

 private:
  double now_ = 0;
  std::unordered_map<const View*, std::vector<Transition>> byView_;
  std::vector<ScreenTransition> screens_;
};

// The value of an animated property between two values (same kinds only; else `to`).
AnimatedValue interpolate(const AnimatedValue& from, const AnimatedValue& to, double fraction);
// A timing curve applied to a linear fraction 0..1.
double curveValue(AnimationCurve curve, double fraction);

}  // namespace kit
