#pragma once
// When the desktop host looks for a frame to draw, and how long it may wait before the next
// look. While frames flow (the last look drew one: something moves or keeps changing) the
// next is due one frame interval after the last was due, so a frame costs its drawing and
// the rest of the interval, never a whole interval on top; one drawn late makes the next due
// at once. At rest (the last look drew nothing) the host looks on every turn and waits up to
// its idle wait between turns, for input, timers and replies.
//
//   const double wait = pacer.waitBefore(now, idleWait);   // run the loop at most this long
//   if (pacer.due(now)) pacer.looked(now, drawIfChanged());
#include <optional>

namespace kit {

class FramePacer {
 public:
  static constexpr double kInterval = 1.0 / 60;
  // A look this close before the due time counts as on time (the loop's waits are rounded
  // to milliseconds).
  static constexpr double kSlack = 0.001;

  // Seconds the host may wait at `now` before its next look, at most `idleWait`.
  double waitBefore(double now, double idleWait) const;
  // Whether to look for a frame at `now`.
  bool due(double now) const;
  // Notes a look at `now` and whether it drew a frame.
  void looked(double now, bool drew);
  bool flowing() const { return next_.has_value(); }

 private:
  std::optional<double> next_;  // when the next frame is due, while frames flow
};

}  // namespace kit
