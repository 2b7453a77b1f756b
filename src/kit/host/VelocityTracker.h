#pragma once
// The pointer's speed from its recent motion: the samples (clock time and point) of the last
// tenth of a second, the newest included, however close together they came. The speed is the
// way gone from the oldest of them to the newest over the time between; a pointer held still
// for that long has none, and so has one whose samples all came at one instant.
//
//   VelocityTracker tracker;
//   tracker.add(now, point);        // on press, on each move, and on release
//   double vx = tracker.velocity().x;
#include "kit/foundation/Geometry.h"

#include <deque>

namespace kit {

class VelocityTracker {
 public:
  // How far back samples count, in seconds.
  static constexpr double kWindow = 0.1;

  void reset() { samples_.clear(); }
  void add(double time, Point point);
  // Points a second over the window ending at the newest sample.
  Point velocity() const;

 private:
  struct Sample {
    double time;
    Point point;
  };
  std::deque<Sample> samples_;
};

}  // namespace kit
