#pragma once
// A label's text: plain or attributed, in its font and colour, aligned, wrapped to its
// number of lines, truncated as its line-break mode says, centred vertically in its bounds
// and cut off at them. A label that shrinks its text to fit uses a smaller font.
#include "kit/render/ViewPainter.h"

namespace kit {

class LabelPainter : public ViewPainter {
 public:
  bool paints(const View& view) const override;
  void digest(const View& view, Digest& digest) const override;
  void paintContent(PaintContext& context, View& view, const Presentation& shown) const override;
};

}  // namespace kit
