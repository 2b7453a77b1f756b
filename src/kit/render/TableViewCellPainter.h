#pragma once
// A table row: grey while selected or highlighted (unless its selection style is none), its
// accessory mark (disclosure chevron, checkmark, detail button) right of its content, and
// the separator line under it when its table draws separators.
#include "kit/render/ViewPainter.h"

namespace kit {

class TableViewCellPainter : public ViewPainter {
 public:
  static constexpr Color kSelectedColor = Color::rgb(217, 217, 217);
  static constexpr Color kChevronColor = Color::rgb(199, 199, 204);

  bool paints(const View& view) const override;
  void digest(const View& view, Digest& digest) const override;
  bool paintBackground(PaintContext& context, View& view, const Presentation& shown) const override;
  void paintAbove(PaintContext& context, View& view, const Presentation& shown) const override;
};

}  // namespace kit
