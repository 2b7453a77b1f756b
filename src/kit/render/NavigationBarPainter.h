#pragma once
// A navigation bar's background: its background image, else its bar tint, else its
// background colour, reaching up under the status bar when the bar sits right below it,
// with the thin shadow line under the bar. Title and items are subviews.
#include "kit/render/ViewPainter.h"

namespace kit {

class NavigationBarPainter : public ViewPainter {
 public:
  static constexpr Color kShadowColor = Color(0, 0, 0, 0.3);

  bool paints(const View& view) const override;
  void digest(const View& view, Digest& digest) const override;
  bool paintBackground(PaintContext& context, View& view, const Presentation& shown) const override;
};

}  // namespace kit
