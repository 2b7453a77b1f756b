#pragma once
// A button's background image for its current state, stretched over its bounds below its
// image and title (which are subviews and draw themselves).
#include "kit/render/ViewPainter.h"

namespace kit {

class ButtonPainter : public ViewPainter {
 public:
  bool paints(const View& view) const override;
  void digest(const View& view, Digest& digest) const override;
  void paintContent(PaintContext& context, View& view, const Presentation& shown) const override;
};

}  // namespace kit
