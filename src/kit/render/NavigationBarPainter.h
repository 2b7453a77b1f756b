#pragma once
// A navigation bar's background: its background image, else its bar tint, else its
// background colour, reaching up under the status bar when the bar sits right below it,
// with the thin shadow line under the bar. Title and items are subviews.
//
// While a slide cross-fades the bar's items (see ScreenTransition), its two titles move with
// the screens: the front screen's comes in from the bar's right edge (its middle there) to its
// place, and the back screen's goes from its place to where the front screen's back item text
// starts; the rest of the items fade where they stand.
#include "kit/render/ViewPainter.h"

namespace kit {

class NavigationBar;
struct ScreenTransition;

class NavigationBarPainter : public ViewPainter {
 public:
  static constexpr Color kShadowColor = Color(0, 0, 0, 0.3);

  // How far across a slide has moved the bar's own title and the other look's title from
  // their places, at `cover` (how far the front screen covers the back one, 0..1).
  struct TitleShifts {
    double own = 0;
    double other = 0;
  };
  static TitleShifts titleShifts(const NavigationBar& bar, const ScreenTransition& slide, double cover);

  bool paints(const View& view) const override;
  void digest(const View& view, Digest& digest) const override;
  bool paintBackground(PaintContext& context, View& view, const Presentation& shown) const override;
};

}  // namespace kit
