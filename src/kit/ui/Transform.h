#pragma once
// A 2-D affine transform of a view about its centre: x' = a x + c y + tx, y' = b x + d y + ty.
// Screens mostly translate (sliding sheets) and scale.
#include "kit/foundation/Geometry.h"

#include <cmath>

namespace kit {

struct Transform {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static Transform identity() { return {}; }
  static Transform translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
  static Transform scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
  static Transform scale(double s) { return scale(s, s); }
  static Transform rotation(double radians) {
    return {std::cos(radians), std::sin(radians), -std::sin(radians), std::cos(radians), 0, 0};
  }

  // This transform followed by `next`.
  Transform concatenating(const Transform& next) const {
    return {a * next.a + b * next.c, a * next.b + b * next.d, c * next.a + d * next.c,
            c * next.b + d * next.d, tx * next.a + ty * next.c + next.tx, tx * next.b + ty * next.d + next.ty};
  }
  Transform translatedBy(double x, double y) const { return translation(x, y).concatenating(*this); }
  Transform scaledBy(double sx, double sy) const { return scale(sx, sy).concatenating(*this); }

  Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  bool isInvertible() const { return a * d - b * c != 0; }
  Transform inverted() const {
    double det = a * d - b * c;
    if (det == 0) return *this;
    return {d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det};
  }
  bool isIdentity() const { return *this == Transform{}; }
  bool operator==(const Transform&) const = default;
};

}  // namespace kit
