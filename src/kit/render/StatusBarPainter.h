#pragma once
// The phone's status bar over the top of the window: signal, the time of the clock and the
// battery, dark or light as the shown screens ask, and the other colour wherever that would not
// read on what is drawn beneath it in this frame (white on a light list scrolled under it, on
// the top of a light screen rising under the bar, or on the screen below coming out from under
// a back swipe, its text split at the screen's edge); nothing while the status bar is hidden.
#include "kit/render/PaintContext.h"

#include <string>

namespace kit {

class Window;

class StatusBarPainter {
 public:
  static constexpr double kHeight = 20;

  // The colour of the bar's content for the window's shown screens.
  static Color contentColor(const Window& window);
  // `preferred`, or the other of white and black when it would not read on a backdrop of
  // luminance `backdrop` (0 black .. 1 white).
  static Color readableOn(double backdrop, const Color& preferred);
  // "HH:MM" of clock time `now` in the phone's zone.
  static std::string timeText(double now);
  // Seconds from clock time `now` until timeText changes (the next minute).
  static double secondsUntilTimeTextChanges(double now);
  static void draw(PaintContext& context, const Window& window);
};

}  // namespace kit
