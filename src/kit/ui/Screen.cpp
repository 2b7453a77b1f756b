/*
 * Keeps one process-wide screen, created on first use and changed in place.
 */
#include "kit/ui/Screen.h"

namespace kit {

Screen& Screen::mainScreen() {
  static Screen screen;
  return screen;
}

void Screen::reset() {
  size_ = Size{375, 667};
  scale_ = 2;
}

}  // namespace kit
