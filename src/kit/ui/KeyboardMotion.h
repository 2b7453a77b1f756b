#pragma once
// The keyboard sliding up into its place at the window's bottom or down out of the window,
// and the screens' lift moving with it, as the window plays it. The window's model (the
// first responder, whether the keyboard is up) has already changed; the record lets whatever
// draws the window, and the input that lands on it, show the keyboard and the screens where
// they are on the way.
#include "kit/ui/Transition.h"

#include <memory>

namespace kit {

class View;

struct KeyboardMotion {
  static constexpr double kDuration = 0.25;

  std::weak_ptr<View> window;
  // How much of the keyboard showed when the motion began and shows at its end: 0 none, 1 all.
  double fromRise = 0;
  double toRise = 1;
  // How far the screens showed moved up when it began.
  double fromLift = 0;
  double start = 0;  // clock time
  double duration = kDuration;
  AnimationCurve curve = AnimationCurve::EaseInOut;

  bool isOver(double now) const { return now >= start + duration; }
  double rise(double now) const;
  // The lift shown at `now`, on its way from fromLift to `restingLift` (what the view being
  // edited asks for by then).
  double lift(double now, double restingLift) const;

 private:
  double progress(double now) const;
};

}  // namespace kit
