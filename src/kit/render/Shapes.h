#pragma once
// Small Cairo helpers the painters share: colours, rectangles with rounded corners, fills,
// strokes and hairlines, in points.
#include "kit/foundation/Geometry.h"
#include "kit/ui/Color.h"

typedef struct _cairo cairo_t;

namespace kit {

class Shapes {
 public:
  static void setColor(cairo_t* cairo, const Color& color);
  // Adds a rectangle path, its corners rounded by `radius` (limited to half the short side).
  static void roundedRect(cairo_t* cairo, const Rect& rect, double radius);
  static void fill(cairo_t* cairo, const Rect& rect, const Color& color, double radius = 0);
  // A line of `width` inside the rectangle's edge.
  static void strokeInside(cairo_t* cairo, const Rect& rect, const Color& color, double width, double radius = 0);
  // A horizontal line `thickness` high whose top is at y.
  static void hairline(cairo_t* cairo, double x0, double x1, double y, const Color& color, double thickness = 0.5);
};

}  // namespace kit
