/*
 * Computes an animation's playing time; negative durations count as zero, repeat counts below one
 * as one.
 */
#include "kit/ui/Animation.h"

#include <algorithm>

namespace kit {

double Animation::totalDuration() const { return std::max(0.0, duration_) * std::max(1.0, repeatCount_); }

}  // namespace kit
