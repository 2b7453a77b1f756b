/*
 * Fills a pie chart's slices as wedges, cut off where the drawing animation stands. The digest
 * leaves out that progress because the renderer hashes strokeEnd for every view it digests in
 * full.
 */
#include "kit/render/PieChartPainter.h"

#include "kit/render/Shapes.h"
#include "kit/ui/PieChart.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace kit {

bool PieChartPainter::paints(const View& view) const { return dynamic_cast<const PieChart*>(&view) != nullptr; }

void PieChartPainter::digest(const View& view, Digest& digest) const {
  const auto& chart = static_cast<const PieChart&>(view);
  digest.add(chart.isDrawn());
  for (const auto& slice : chart.slices()) {
    digest.add(slice.startFraction).add(slice.endFraction);
    if (slice.item < chart.items().size()) digest.add(chart.items()[slice.item].color);
  }
}

void PieChartPainter::paintContent(PaintContext& context, View& view, const Presentation& shown) const {
  const auto& chart = static_cast<const PieChart&>(view);
  if (!chart.isDrawn()) return;
  const Rect b = shown.bounds();
  const double radius = std::min(b.width(), b.height()) / 2;
  const double shownUpTo = shown.strokeEnd;
  cairo_t* cr = context.cairo;
  for (const auto& slice : chart.slices()) {
    // A slice whose item index has no item is passed over, as its colour could not be looked up.
    if (slice.item >= chart.items().size() || slice.startFraction >= shownUpTo) continue;
    const double end = std::min(slice.endFraction, shownUpTo);
    // Cairo's angles start at three o'clock and grow clockwise here, so a quarter turn is taken
    // off. A slice from 0.25 to 0.75 shown up to 0.5 runs from 0 to pi / 2.
    const double a0 = 2 * M_PI * slice.startFraction - M_PI / 2;
    const double a1 = 2 * M_PI * end - M_PI / 2;
    cairo_move_to(cr, b.midX(), b.midY());
    cairo_arc(cr, b.midX(), b.midY(), radius, a0, a1);
    cairo_close_path(cr);
    Shapes::setColor(cr, chart.items()[slice.item].color);
    cairo_fill(cr);
  }
}

}  // namespace kit
