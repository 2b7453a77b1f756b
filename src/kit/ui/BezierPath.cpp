/*
 * Stores a path as a list of elements that hold an end point and control points, so an element
 * starts where the one before it ended. pointAt walks the list to turn a fraction into a point.
 */
#include "kit/ui/BezierPath.h"

#include <algorithm>
#include <cmath>

namespace kit {

void BezierPath::moveTo(Point point) { elements_.push_back({Kind::Move, point, {}, {}}); }
void BezierPath::addLineTo(Point point) { elements_.push_back({Kind::Line, point, {}, {}}); }
void BezierPath::addQuadCurveTo(Point end, Point control) { elements_.push_back({Kind::QuadCurve, end, control, {}}); }
void BezierPath::addCurveTo(Point end, Point control1, Point control2) {
  elements_.push_back({Kind::Curve, end, control1, control2});
}

Point BezierPath::currentPoint() const { return elements_.empty() ? Point{} : elements_.back().end; }

Point BezierPath::pointAt(double t) const {
  if (elements_.empty()) return {};
  std::vector<std::pair<Point, const Element*>> segments;  // start point, element
  Point at = elements_.front().end;
  for (const auto& e : elements_) {
    // A move takes no share of t; it just changes where the next element starts.
    if (e.kind != Kind::Move) segments.emplace_back(at, &e);
    at = e.end;
  }
  if (segments.empty()) return at;
  t = std::clamp(t, 0.0, 1.0);
  double scaled = t * static_cast<double>(segments.size());
  // With two segments, t = 0.75 gives scaled 1.5, so index 1 and u 0.5. At t = 1 scaled is 2, past
  // the last index, so the index is held at 1 and u becomes 1, the segment's end.
  std::size_t index = std::min(segments.size() - 1, static_cast<std::size_t>(std::floor(scaled)));
  double u = scaled - static_cast<double>(index);
  auto [p0, e] = segments[index];
  auto mix = [](Point a, Point b, double k) { return Point{a.x + (b.x - a.x) * k, a.y + (b.y - a.y) * k}; };
  switch (e->kind) {
    case Kind::Line: return mix(p0, e->end, u);
    case Kind::QuadCurve: return mix(mix(p0, e->control1, u), mix(e->control1, e->end, u), u);
    case Kind::Curve: {
      Point a = mix(p0, e->control1, u), b = mix(e->control1, e->control2, u), c = mix(e->control2, e->end, u);
      return mix(mix(a, b, u), mix(b, c, u), u);
    }
    case Kind::Move: break;
  }
  return e->end;
}

}  // namespace kit
