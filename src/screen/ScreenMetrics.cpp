/*
 * Reads the main screen afresh on each call and keeps nothing, so a stored size does not follow
 * later changes.
 */
#include "screen/ScreenMetrics.h"

#include "kit/ui/Screen.h"

namespace lz {

double ScreenMetrics::width() { return kit::Screen::mainScreen().bounds().width(); }

double ScreenMetrics::height() { return kit::Screen::mainScreen().bounds().height(); }

// On a screen 414 points wide, 14 becomes 14 * 414 / 375 = 15.456; nothing is rounded.
double ScreenMetrics::scaled(double designPoints) { return designPoints * width() / kDesignWidth; }

bool ScreenMetrics::isTallScreen() {
  const double tall = height();
  return tall == 667 || tall == 736;
}

double ScreenMetrics::hairline() { return 1.0 / kit::Screen::mainScreen().scale(); }

}  // namespace lz
