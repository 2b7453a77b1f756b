/*
 * Draws a turning spinner above the overlay's subviews, choosing each spoke's brightness from the
 * clock alone, so no state is kept between frames.
 */
#include "kit/render/ProgressOverlayPainter.h"

#include "kit/render/Shapes.h"
#include "kit/ui/ProgressOverlay.h"

#include <cairo.h>

#include <cmath>

namespace kit {

bool ProgressOverlayPainter::paints(const View& view) const {
  return dynamic_cast<const ProgressOverlay*>(&view) != nullptr;
}

void ProgressOverlayPainter::digest(const View& view, Digest& digest) const {
  digest.add(static_cast<const ProgressOverlay&>(view).spinnerFrame());
}

void ProgressOverlayPainter::paintAbove(PaintContext& context, View& view, const Presentation&) const {
  const auto& overlay = static_cast<const ProgressOverlay&>(view);
  const Rect spinner = overlay.spinnerFrame();
  // Returning here leaves context.moving alone, so an empty spinner box asks for no further
  // frames.
  if (spinner.isEmpty()) return;
  cairo_t* cr = context.cairo;
  const double radius = spinner.width() / 2;
  const int lead = static_cast<int>(std::floor(std::fmod(context.now(), 1.0) * kSpokes));
  cairo_save(cr);
  cairo_translate(cr, spinner.midX(), spinner.midY());
  cairo_set_line_width(cr, 3);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (int i = 0; i < kSpokes; ++i) {
    const double angle = 2 * M_PI * i / kSpokes - M_PI / 2;
    // Adding kSpokes keeps the remainder from going negative. At time 10.5 the lead is spoke 6: it
    // gets age 0 and alpha 1, spoke 5 gets 0.93, and spoke 7 gets age 11 and alpha 0.23.
    const int age = (lead - i + kSpokes) % kSpokes;
    Shapes::setColor(cr, Color::white(1, 1.0 - 0.07 * age));
    cairo_move_to(cr, std::cos(angle) * radius * 0.45, std::sin(angle) * radius * 0.45);
    cairo_line_to(cr, std::cos(angle) * radius * 0.9, std::sin(angle) * radius * 0.9);
    cairo_stroke(cr);
  }
  cairo_restore(cr);
  context.moving = true;
}

}  // namespace kit
