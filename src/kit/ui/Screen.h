#pragma once
// The phone's screen: 375 x 667 points at scale 2 unless a test or setting says otherwise
// (tests run 414-wide screens by setting the size before building the window).
#include "kit/foundation/Geometry.h"

namespace kit {

class Screen {
 public:
  static Screen& mainScreen();

  Rect bounds() const { return Rect(Point{}, size_); }
  void setSize(Size size) { size_ = size; }
  double scale() const { return scale_; }
  void setScale(double scale) { scale_ = scale > 0 ? scale : 1; }
  // Back to 375 x 667 at scale 2.
  void reset();

 private:
  Size size_{375, 667};
  double scale_ = 2;
};

}  // namespace kit
