#pragma once
// A tab bar: its background image, bar tint or background colour with the thin line on top,
// and above its buttons the badge of each item that has a badge value (a red lozenge with the
// value at the top right of the item's picture; an empty value is a dot). The pictures of
// items drawn as templates take the selected tint, or grey when not selected.
#include "kit/render/ViewPainter.h"

#include <optional>

namespace kit {

class ImageView;

class TabBarPainter : public ViewPainter {
 public:
  static constexpr Color kBadgeColor = Color::rgb(255, 59, 48);
  static constexpr Color kUnselectedTint = Color::rgb(146, 146, 146);
  static constexpr double kBadgeHeight = 18;

  bool paints(const View& view) const override;
  void digest(const View& view, Digest& digest) const override;
  bool paintBackground(PaintContext& context, View& view, const Presentation& shown) const override;
  void paintAbove(PaintContext& context, View& view, const Presentation& shown) const override;

  // The tint of a tab button's picture, or nothing for pictures that keep their colours
  // (and for image views that are not a tab's).
  static std::optional<Color> tintFor(const ImageView& imageView);
  // Where an item's badge goes in the bar, for a badge `width` wide.
  static Rect badgeFrame(const View& button, double width);
};

}  // namespace kit
