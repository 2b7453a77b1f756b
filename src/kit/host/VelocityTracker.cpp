/*
 * Keeps a short queue of pointer samples, trimmed on each add, and reads the speed from its two
 * ends.
 */
#include "kit/host/VelocityTracker.h"

namespace kit {

void VelocityTracker::add(double time, Point point) {
  samples_.push_back({time, point});
  while (samples_.size() > 1 && time - samples_.front().time > kWindow) samples_.pop_front();
}

Point VelocityTracker::velocity() const {
  if (samples_.size() < 2) return {};
  const Sample& oldest = samples_.front();
  const Sample& newest = samples_.back();
  const double elapsed = newest.time - oldest.time;
  // Avoids dividing by zero; otherwise 30 points in 0.05 seconds give 600.
  if (elapsed <= 0) return {};
  return {(newest.point.x - oldest.point.x) / elapsed, (newest.point.y - oldest.point.y) / elapsed};
}

}  // namespace kit
