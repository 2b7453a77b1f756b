#pragma once
// A picker's wheels: each component a column of equal width, the selected row
// in the middle between two hairlines, in dark text, and the rows drawn around it above and
// below in grey, a row height apart. The titles are those the picker last asked for. A wheel
// under a finger or settling is drawn where it shows then, the row nearest the middle dark.
#include "kit/render/ViewPainter.h"
#include "kit/ui/Color.h"

namespace kit {

class PickerViewPainter : public ViewPainter {
 public:
  static constexpr double kFontSize = 17;
  static constexpr Color kSelectedColor = Color::rgb(34, 34, 34);
  static constexpr Color kOtherColor = Color::rgb(160, 160, 160);
  static constexpr Color kLineColor = Color::rgb(200, 200, 200);

  bool paints(const View& view) const override;
  void digest(const View& view, Digest& digest) const override;
  void paintContent(PaintContext& context, View& view, const Presentation& shown) const override;
};

}  // namespace kit
