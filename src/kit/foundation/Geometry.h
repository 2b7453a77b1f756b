/*
 * Plain values compared exactly, field by field; a Rect stores only its origin and size and works
 * out its edges and middles on each call.
 */
#pragma once
// Points, sizes, rectangles and insets in points (not pixels).

namespace kit {

struct Point {
  double x = 0;
  double y = 0;
  bool operator==(const Point&) const = default;
};

struct Size {
  double width = 0;
  double height = 0;
  bool operator==(const Size&) const = default;
};

struct Rect {
  Point origin;
  Size size;

  Rect() = default;
  Rect(double x, double y, double width, double height) : origin{x, y}, size{width, height} {}
  Rect(Point o, Size s) : origin(o), size(s) {}

  double x() const { return origin.x; }
  double y() const { return origin.y; }
  double width() const { return size.width; }
  double height() const { return size.height; }
  double minX() const { return origin.x; }
  double minY() const { return origin.y; }
  double maxX() const { return origin.x + size.width; }
  double maxY() const { return origin.y + size.height; }
  double midX() const { return origin.x + size.width / 2; }
  double midY() const { return origin.y + size.height / 2; }
  // The far edges are outside: Rect(0, 0, 10, 10) holds x = 0 but not x = 10, so a point on an
  // edge two neighbours share is in one.
  bool contains(Point p) const { return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY(); }
  // A negative size is kept as given and counts as empty too.
  bool isEmpty() const { return size.width <= 0 || size.height <= 0; }
  bool operator==(const Rect&) const = default;
};

// Braces fill the sides in this order: {1, 2, 3, 4} makes left 2 and right 4.
struct EdgeInsets {
  double top = 0;
  double left = 0;
  double bottom = 0;
  double right = 0;
  bool operator==(const EdgeInsets&) const = default;
};

}  // namespace kit
