#include "kit/ui/ScrollMotion.h"

#include <algorithm>
#include <cmath>

namespace kit {

namespace {
// The speed's exponent per second: v(t) = v0 * e^(kCoastDecay * t).
const double kCoastDecay = 1000 * std::log(ScrollMotion::kDecelerationRate);
// The spring's rate, chosen so that what is left after kSpringSeconds is well under a
// point for any pull a finger can make: (1 + 7.8) * e^-7.8 is about 0.4 % of the pull.
constexpr double kSpringBackRate = 7.8 / ScrollMotion::kSpringSeconds;
}  // namespace

double ScrollMotion::rubberBand(double beyond, double dimension) {
  if (beyond <= 0) return 0;
  if (dimension <= 0) return beyond;  // a view not laid out yet has no band
  return (1 - 1 / (beyond * kRubberBandFactor / dimension + 1)) * dimension;
}

double ScrollMotion::fingerDistanceFor(double shown, double dimension) {
  if (shown <= 0) return 0;
  if (dimension <= 0) return shown;
  // rubberBand never reaches the dimension itself: content there or beyond (put by code)
  // answers the farthest distance a double tells apart from it.
  const double part = std::min(shown / dimension, std::nextafter(1.0, 0.0));
  return part * dimension / (kRubberBandFactor * (1 - part));
}

double ScrollMotion::rubberBandSlope(double shown, double dimension) {
  if (shown <= 0) return 1;
  if (dimension <= 0) return 1;  // no band: the content follows the finger
  // d/dx of (1 - 1 / (x k / d + 1)) d is k / (x k / d + 1)^2, and x k / d + 1 = 1 / (1 - s / d).
  const double left = std::max(0.0, 1 - shown / dimension);
  return kRubberBandFactor * left * left;
}

double ScrollMotion::coastDistance(double velocity) { return -velocity / kCoastDecay; }

bool ScrollMotion::coasts(double velocity) { return std::abs(coastDistance(velocity)) > kRestDistance; }

ScrollMotion ScrollMotion::coast(double offset, double velocity, double start) {
  ScrollMotion motion;
  motion.start_ = start;
  motion.from_ = offset;
  motion.velocity_ = velocity;
  motion.rest_ = offset;
  motion.phase_ = motion.coastSeconds() > 0 ? Phase::Coast : Phase::Rest;
  return motion;
}

ScrollMotion ScrollMotion::spring(Edge edge, double edgeOffset, double offset, double velocity, double start) {
  ScrollMotion motion;
  motion.phase_ = Phase::Spring;
  motion.edge_ = edge;
  motion.edgeOffset_ = edgeOffset;
  motion.start_ = start;
  motion.from_ = offset - edgeOffset;
  motion.velocity_ = velocity;
  return motion;
}

ScrollMotion ScrollMotion::letGo(double offset, double low, double high, double velocity, double start) {
  high = std::max(low, high);
  if (offset >= low && offset <= high) return coast(offset, velocity, start);
  const bool pastLow = offset < low;
  const double edgeOffset = pastLow ? low : high;
  return spring(pastLow ? Edge::Low : Edge::High, edgeOffset, offset, settingOff(offset, edgeOffset, velocity, kLetGoLaunch),
                start);
}

double ScrollMotion::settingOff(double offset, double edgeOffset, double velocity, double share) {
  const double distance = std::abs(edgeOffset - offset);
  if (distance == 0) return velocity;  // at the edge already
  // Faster than the rate times the distance, the spring would carry the content past the edge.
  const double fastest = kSpringBackRate * distance;
  const double launch = std::max(share * fastest, std::min(fastest, kLetGoLeastSpeed));
  return edgeOffset > offset ? std::max(velocity, launch) : std::min(velocity, -launch);
}

double ScrollMotion::coastOffset(double elapsed) const {
  return from_ + velocity_ * (std::exp(kCoastDecay * elapsed) - 1) / kCoastDecay;
}

double ScrollMotion::coastSpeed(double elapsed) const { return velocity_ * std::exp(kCoastDecay * elapsed); }

double ScrollMotion::coastSeconds() const {
  // The distance left at speed v is v / -kCoastDecay: rest once that is under kRestDistance.
  const double restSpeed = kRestDistance * -kCoastDecay;
  return coasts(velocity_) ? std::log(restSpeed / std::abs(velocity_)) / kCoastDecay : 0;
}

double ScrollMotion::coastCrossing(double edgeOffset, double earliest, double latest) const {
  // Solves coastOffset(t) = edgeOffset; rounding may put the answer a hair outside.
  const double left = 1 + kCoastDecay * (edgeOffset - from_) / velocity_;
  const double crossed = left > 0 ? std::log(left) / kCoastDecay : latest;
  return std::clamp(crossed, earliest, latest);
}

void ScrollMotion::springFromCoast(Edge edge, double edgeOffset, double elapsed) {
  *this = spring(edge, edgeOffset, coastOffset(elapsed), coastSpeed(elapsed), start_ + elapsed);
}

double ScrollMotion::springDisplacement(double elapsed) const {
  return (from_ + (velocity_ + kSpringBackRate * from_) * elapsed) * std::exp(-kSpringBackRate * elapsed);
}

double ScrollMotion::springSpeed(double elapsed) const {
  return (velocity_ - kSpringBackRate * (velocity_ + kSpringBackRate * from_) * elapsed) *
         std::exp(-kSpringBackRate * elapsed);
}

void ScrollMotion::moveSpringEdge(double edgeOffset, double now) {
  const double elapsed = std::clamp(now - start_, 0.0, kSpringSeconds);
  const double offset = edgeOffset_ + springDisplacement(elapsed);
  const double speed = settingOff(offset, edgeOffset, springSpeed(elapsed), kEdgeMovedLaunch);
  *this = spring(edge_, edgeOffset, offset, speed, start_ + elapsed);
}

double ScrollMotion::coastOffsetAt(double now, double low, double high, bool bounces) {
  const double end = coastSeconds();
  const double elapsed = std::clamp(now - start_, shown_, end);
  // What it last showed is past an edge now (the edges moved): back to that edge from there.
  const double shown = coastOffset(shown_);
  if (shown < low) {
    springFromCoast(Edge::Low, low, shown_);
  } else if (shown > high) {
    springFromCoast(Edge::High, high, shown_);
  } else {
    const double offset = coastOffset(elapsed);
    const bool pastLow = offset < low;
    if (pastLow || offset > high) {  // it reached an edge since it last showed
      const Edge edge = pastLow ? Edge::Low : Edge::High;
      const double edgeOffset = pastLow ? low : high;
      if (!bounces) {
        phase_ = Phase::Rest;
        rest_ = edgeOffset;
        return rest_;
      }
      springFromCoast(edge, edgeOffset, coastCrossing(edgeOffset, shown_, elapsed));
    } else if (elapsed >= end) {
      rest_ = restingOffset(low, high);  // the coast's whole distance, within the edges
      phase_ = Phase::Rest;
      return rest_;
    } else {
      shown_ = elapsed;
      return offset;
    }
  }
  return springOffsetAt(now, low, high);
}

double ScrollMotion::springOffsetAt(double now, double low, double high) {
  const double edgeOffset = edge_ == Edge::Low ? low : high;
  if (edgeOffset != edgeOffset_) moveSpringEdge(edgeOffset, now);
  // Compared as endTime() reckons it, so the spring is over at the time that names.
  if (now < start_ + kSpringSeconds) return edgeOffset + springDisplacement(std::max(0.0, now - start_));
  phase_ = Phase::Rest;
  rest_ = edgeOffset;
  return rest_;
}

double ScrollMotion::offsetAt(double now, double low, double high, bool bounces) {
  high = std::max(low, high);
  switch (phase_) {
    case Phase::Coast: return coastOffsetAt(now, low, high, bounces);
    case Phase::Spring: return springOffsetAt(now, low, high);
    case Phase::Rest: break;
  }
  return rest_;
}

double ScrollMotion::restingOffset(double low, double high) const {
  high = std::max(low, high);
  switch (phase_) {
    case Phase::Coast: {
      // Content shown past an edge goes back to it; a coast past an edge ends at that edge,
      // bouncing or not.
      const double shown = coastOffset(shown_);
      if (shown < low) return low;
      if (shown > high) return high;
      return std::clamp(from_ + coastDistance(velocity_), low, high);
    }
    case Phase::Spring: return edge_ == Edge::Low ? low : high;
    case Phase::Rest: break;
  }
  return rest_;
}

double ScrollMotion::endTime() const {
  switch (phase_) {
    case Phase::Coast: return start_ + coastSeconds() + kSpringSeconds;
    case Phase::Spring: return start_ + kSpringSeconds;
    case Phase::Rest: break;
  }
  return start_;
}

}  // namespace kit
