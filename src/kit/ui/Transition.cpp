/*
 * Turns clock time into the elapsed share of the duration, held within 0 to 1 and then bent by the
 * curve.
 */
#include "kit/ui/Transition.h"

#include <algorithm>

namespace kit {

double Transition::progress(double now) const {
  // With no duration to divide by, progress jumps from 0 to 1 at the begin time.
  if (duration <= 0) return now >= beginTime() ? 1.0 : 0.0;
  double t = std::clamp((now - beginTime()) / duration, 0.0, 1.0);
  switch (curve) {
    case AnimationCurve::Linear: return t;
    case AnimationCurve::EaseIn: return t * t;
    case AnimationCurve::EaseOut: return t * (2 - t);
    // The halves meet at 0.5; t = 0.75 gives 0.875.
    case AnimationCurve::EaseInOut: return t < 0.5 ? 2 * t * t : -1 + (4 - 2 * t) * t;
  }
  return t;
}

}  // namespace kit
