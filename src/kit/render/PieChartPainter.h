#pragma once
// A pie chart's slices in their item colours, clockwise from the top, as far round as its
// drawing animation has come. The descriptions are labels on the slices.
#include "kit/render/ViewPainter.h"

namespace kit {

class PieChartPainter : public ViewPainter {
 public:
  bool paints(const View& view) const override;
  void digest(const View& view, Digest& digest) const override;
  void paintContent(PaintContext& context, View& view, const Presentation& shown) const override;
};

}  // namespace kit
