/*
 * Builds Cairo paths in the context's current units and paints them. Fills, hairlines and
 * square-cornered borders end in a filled path, rounded borders in a stroked one. A clear colour
 * or an empty rectangle paints nothing. The source colour stays set on the context after painting,
 * so callers cannot count on their earlier one.
 */
#include "kit/render/Shapes.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace kit {

void Shapes::setColor(cairo_t* cr, const Color& c) { cairo_set_source_rgba(cr, c.red(), c.green(), c.blue(), c.alpha()); }

void Shapes::roundedRect(cairo_t* cr, const Rect& r, double radius) {
  // A radius of 20 on a 40 by 10 rectangle becomes 5, which gives a pill; a negative one becomes 0
  // and takes the plain rectangle.
  radius = std::clamp(radius, 0.0, std::min(r.width(), r.height()) / 2);
  if (radius <= 0) {
    cairo_rectangle(cr, r.x(), r.y(), r.width(), r.height());
    return;
  }
  // Without a new sub-path, Cairo would join any current point to the first arc with a line. The
  // straight sides need no calls, since each arc is joined to the end of the last.
  cairo_new_sub_path(cr);
  cairo_arc(cr, r.maxX() - radius, r.minY() + radius, radius, -M_PI / 2, 0);
  cairo_arc(cr, r.maxX() - radius, r.maxY() - radius, radius, 0, M_PI / 2);
  cairo_arc(cr, r.minX() + radius, r.maxY() - radius, radius, M_PI / 2, M_PI);
  cairo_arc(cr, r.minX() + radius, r.minY() + radius, radius, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

void Shapes::fill(cairo_t* cr, const Rect& rect, const Color& color, double radius) {
  if (color.isClear() || rect.isEmpty()) return;
  setColor(cr, color);
  roundedRect(cr, rect, radius);
  cairo_fill(cr);
}

void Shapes::strokeInside(cairo_t* cr, const Rect& r, const Color& color, double width, double radius) {
  if (color.isClear() || width <= 0 || r.isEmpty()) return;
  setColor(cr, color);
  if (radius <= 0) {
    // Square corners: the ring between the rectangle and the one inset by the width, filled
    // (the same pixels as the stroke, drawn as boxes rather than through the stroker).
    const Rect inner(r.x() + width, r.y() + width, std::max(0.0, r.width() - 2 * width),
                     std::max(0.0, r.height() - 2 * width));
    cairo_save(cr);
    // Both rectangles run the same way round, so the default winding rule would fill the middle
    // too. When the border is too wide to leave a middle, the whole rectangle is filled.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_rectangle(cr, r.x(), r.y(), r.width(), r.height());
    if (!inner.isEmpty()) cairo_rectangle(cr, inner.x(), inner.y(), inner.width(), inner.height());
    cairo_fill(cr);
    cairo_restore(cr);
    return;
  }
  cairo_set_line_width(cr, width);
  // A stroke lies half on each side of its path. Width 1 on a 24 by 10.5 box strokes a 23 by 9.5
  // path, and radius 2.5 becomes 2, so the outer corner stays at 2.5.
  const Rect inner(r.x() + width / 2, r.y() + width / 2, std::max(0.0, r.width() - width),
                   std::max(0.0, r.height() - width));
  roundedRect(cr, inner, std::max(0.0, radius - width / 2));
  cairo_stroke(cr);
}

void Shapes::hairline(cairo_t* cr, double x0, double x1, double y, const Color& color, double thickness) {
  fill(cr, Rect(x0, y, x1 - x0, thickness), color);
}

}  // namespace kit
