#pragma once
// A path of lines and curves, as key-frame animations follow it (a picture flying to the
// cart along a quadratic curve).
#include "kit/foundation/Geometry.h"

#include <vector>

namespace kit {

class BezierPath {
 public:
  enum class Kind { Move, Line, QuadCurve, Curve };
  struct Element {
    Kind kind;
    Point end;
    Point control1;
    Point control2;
  };

  void moveTo(Point point);
  void addLineTo(Point point);
  void addQuadCurveTo(Point end, Point control);
  void addCurveTo(Point end, Point control1, Point control2);

  const std::vector<Element>& elements() const { return elements_; }
  Point currentPoint() const;
  bool isEmpty() const { return elements_.empty(); }
  // The point at fraction t (0..1) of the elements after the first move, each element taking
  // an equal share.
  Point pointAt(double t) const;

 private:
  std::vector<Element> elements_;
};

}  // namespace kit
