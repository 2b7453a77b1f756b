#pragma once
// What a view looks like at a moment: its model values with the animations in flight played
// at that clock time (see AnimationSnapshot).
#include "kit/foundation/Geometry.h"
#include "kit/ui/Color.h"
#include "kit/ui/Transform.h"

namespace kit {

struct Presentation {
  Rect frame;
  Point boundsOrigin;
  Transform transform;
  double alpha = 1;
  Color backgroundColor;
  // How much of a drawn outline shows (a pie chart drawing itself in), 0..1.
  double strokeEnd = 1;
  // Whether an animation changes anything now.
  bool animating = false;

  Point center() const { return {frame.midX(), frame.midY()}; }
  Rect bounds() const { return Rect(boundsOrigin, frame.size); }
};

}  // namespace kit
