#pragma once
// An image view's picture (its highlighted one while highlighted), fitted by its content
// mode. A tab button's picture is tinted as its item's rendering mode says.
#include "kit/render/ViewPainter.h"

namespace kit {

class ImageViewPainter : public ViewPainter {
 public:
  bool paints(const View& view) const override;
  void digest(const View& view, Digest& digest) const override;
  void paintContent(PaintContext& context, View& view, const Presentation& shown) const override;
};

}  // namespace kit
