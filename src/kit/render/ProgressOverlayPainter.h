#pragma once
// The progress overlay's spinner: twelve spokes in its box, the brightest one going round
// once a second on the clock (so frames keep coming while it shows).
#include "kit/render/ViewPainter.h"

namespace kit {

class ProgressOverlayPainter : public ViewPainter {
 public:
  static constexpr int kSpokes = 12;

  bool paints(const View& view) const override;
  void digest(const View& view, Digest& digest) const override;
  void paintAbove(PaintContext& context, View& view, const Presentation& shown) const override;
};

}  // namespace kit
