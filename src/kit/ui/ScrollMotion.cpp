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
  const double part = std::min(shown / dimension, 0.999);
  return part * dimension / (kRubberBandFactor * (1 - part));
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

ScrollMotion ScrollMotion::spring(Edge edge, double displacement, double velocity, double start) {
  ScrollMotion motion;
  motion.phase_ = Phase::Spring;
  motion.edge_ = edge;
  motion.start_ = start;
  motion.from_ = displacement;
  motion.velocity_ = velocity;
  return motion;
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

double ScrollMotion::springDisplacement(double elapsed) const {
  return (from_ + (velocity_ + kSpringBackRate * from_) * elapsed) * std::exp(-kSpringBackRate * elapsed);
}

void ScrollMotion::meetEdge(Edge edge, double edgeOffset, bool bounces) {
  if (!bounces) {
    phase_ = Phase::Rest;
    rest_ = edgeOffset;
    return;
  }
  // When the coast crossed the edge, and how fast it went then.
  const double left = std::clamp(1 + kCoastDecay * (edgeOffset - from_) / velocity_, 1e-12, 1.0);
  const double crossed = std::log(left) / kCoastDecay;
  *this = spring(edge, 0, coastSpeed(crossed), start_ + crossed);
}

double ScrollMotion::offsetAt(double now, double low, double high, bool bounces) {
  if (phase_ == Phase::Coast) {
    const double end = coastSeconds();
    const double elapsed = std::max(0.0, now - start_);
    const double offset = coastOffset(std::min(elapsed, end));
    if (offset < low) {
      meetEdge(Edge::Low, low, bounces);
    } else if (offset > high) {
      meetEdge(Edge::High, high, bounces);
    } else if (elapsed >= end) {
      rest_ = restingOffset(low, high);  // the coast's whole distance, within the edges
      phase_ = Phase::Rest;
      return rest_;
    } else {
      return offset;
    }
  }
  if (phase_ == Phase::Spring) {
    const double edgeOffset = edge_ == Edge::Low ? low : high;
    const double elapsed = std::max(0.0, now - start_);
    if (elapsed < kSpringSeconds) return edgeOffset + springDisplacement(elapsed);
    phase_ = Phase::Rest;
    rest_ = edgeOffset;
  }
  return rest_;
}

double ScrollMotion::restingOffset(double low, double high) const {
  // A coast past an edge ends at that edge, bouncing or not.
  switch (phase_) {
    case Phase::Coast: return std::clamp(from_ + coastDistance(velocity_), low, std::max(low, high));
    case Phase::Spring: return edge_ == Edge::Low ? low : high;
    case Phase::Rest: break;
  }
  return rest_;
}

}  // namespace kit
