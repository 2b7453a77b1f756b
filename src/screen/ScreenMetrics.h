#pragma once
// Sizes that follow the phone's screen. Layouts are drawn for a screen 375 points wide: a
// "scaled" size is multiplied by the screen's width / 375 when the view is built. Where a
// constant depends on the device, the height decides: 667- and 736-point screens take one
// value, every other height the other.
//
//   label->setFont(kit::Font::systemFontOfSize(ScreenMetrics::scaled(14)));
//   const double top = ScreenMetrics::isTallScreen() ? 40 : 30;
namespace lz {

class ScreenMetrics {
 public:
  static constexpr double kDesignWidth = 375;

  static double width();
  static double height();
  // `designPoints` x width / 375.
  static double scaled(double designPoints);
  // A screen 667 or 736 points tall.
  static bool isTallScreen();
  // One device pixel, in points (1 / the screen's scale).
  static double hairline();
};

}  // namespace lz
