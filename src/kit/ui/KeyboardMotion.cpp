/*
 * Moves the keyboard's rise and the screens' lift by the same progress value, so at a given time
 * both are equally far along.
 */
#include "kit/ui/KeyboardMotion.h"

namespace kit {

double KeyboardMotion::progress(double now) const {
  Transition timing;
  timing.start = start;
  timing.duration = duration;
  timing.curve = curve;
  return timing.progress(now);
}

double KeyboardMotion::rise(double now) const { return fromRise + (toRise - fromRise) * progress(now); }

double KeyboardMotion::lift(double now, double restingLift) const {
  return fromLift + (restingLift - fromLift) * progress(now);
}

}  // namespace kit
