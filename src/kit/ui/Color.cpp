/*
 * Scales components to integers, rounding to the nearest: 0.5 becomes 127.5 and then 128, not 127.
 */
#include "kit/ui/Color.h"

#include <cmath>

namespace kit {

namespace {
int to255(double component) { return static_cast<int>(std::lround(component * 255.0)); }
}  // namespace

int Color::red255() const { return to255(red_); }
int Color::green255() const { return to255(green_); }
int Color::blue255() const { return to255(blue_); }

}  // namespace kit
