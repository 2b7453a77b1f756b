/*
 * Keeps one optional deadline that each look moves on or clears, and answers waits and due checks
 * from it.
 */
#include "kit/host/FramePacer.h"

#include <algorithm>

namespace kit {

double FramePacer::waitBefore(double now, double idleWait) const {
  if (!next_) return std::max(0.0, idleWait);
  return std::clamp(*next_ - now, 0.0, std::max(0.0, idleWait));
}

bool FramePacer::due(double now) const { return !next_ || now >= *next_ - kSlack; }

void FramePacer::looked(double now, bool drew) {
  if (!drew) {
    next_.reset();
  } else if (!next_) {
    next_ = now + kInterval;
  } else {
    // Due at 1.000 but looked at 1.050, the next is due at 1.050, not 1.017, so missed frames
    // don't pile up.
    next_ = std::max(*next_ + kInterval, now);
  }
}

}  // namespace kit
