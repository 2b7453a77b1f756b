#pragma once
// What an animation records: a property of a view going from one value to another over a
// stretch of clock time. The model value is already the end value; whatever draws the
// screen interpolates with progress().
#include "kit/foundation/Geometry.h"
#include "kit/ui/Color.h"
#include "kit/ui/Transform.h"

#include <memory>
#include <string>
#include <variant>

namespace kit {

class View;

enum class AnimationCurve { EaseInOut, EaseIn, EaseOut, Linear };

struct AnimationOptions {
  AnimationCurve curve = AnimationCurve::EaseInOut;
  bool beginFromCurrentState = false;
  bool allowUserInteraction = false;
};

using AnimatedValue = std::variant<double, Point, Size, Rect, Color, Transform>;

struct Transition {
  std::weak_ptr<View> view;
  std::string property;  // "frame", "bounds", "center", "alpha", "backgroundColor", "transform"
  AnimatedValue from;
  AnimatedValue to;
  double start = 0;     // clock time the animation was made
  double delay = 0;
  double duration = 0;  // of this step (a key frame's share of its whole animation)
  AnimationCurve curve = AnimationCurve::EaseInOut;

  double beginTime() const { return start + delay; }
  double endTime() const { return beginTime() + duration; }
  // 0 before it begins, 1 from its end on, the curve's value between (at clock time `now`).
  double progress(double now) const;
};

}  // namespace kit
