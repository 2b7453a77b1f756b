#include "kit/foundation/DriveModel.h"

#include <algorithm>
#include <cmath>

namespace kit {

namespace {

// Reads whose sizes differ less than this tell the wait from the rate no better than noise.
constexpr double kSizesApart = 1.5;

}  // namespace

void DriveModel::add(double bytes, double seconds, Clock::time_point at) {
  points_.push_back({at, bytes, std::max(seconds, 0.0)});
  while (points_.size() > kPoints || points_.front().at < at - Clock::duration(kSpan)) points_.pop_front();
  fit();
}

// The least-squares line through the points, its wait and its time a byte never below nothing,
// and the wait never above the quickest read.
void DriveModel::fit() {
  double least = points_.front().bytes;
  double most = least;
  double quickest = points_.front().seconds;
  double meanBytes = 0;
  double meanSeconds = 0;
  for (const auto& point : points_) {
    least = std::min(least, point.bytes);
    most = std::max(most, point.bytes);
    quickest = std::min(quickest, point.seconds);
    meanBytes += point.bytes;
    meanSeconds += point.seconds;
  }
  meanBytes /= static_cast<double>(points_.size());
  meanSeconds /= static_cast<double>(points_.size());
  if (most < kSizesApart * least || most <= 0) {
    // Reads of about one size: all of their time counts as rate, so the next turn, sized by it,
    // differs in size whenever the drive has a wait, and tells it.
    wait_ = 0;
    secondsPerByte_ = meanBytes > 0 ? meanSeconds / meanBytes : 0;
    return;
  }
  double spread = 0;
  double together = 0;
  for (const auto& point : points_) {
    spread += (point.bytes - meanBytes) * (point.bytes - meanBytes);
    together += (point.bytes - meanBytes) * (point.seconds - meanSeconds);
  }
  secondsPerByte_ = std::max(0.0, together / spread);
  wait_ = meanSeconds - secondsPerByte_ * meanBytes;
  if (wait_ < 0) {
    // No wait at all: the line through nothing.
    double squares = 0;
    double products = 0;
    for (const auto& point : points_) {
      squares += point.bytes * point.bytes;
      products += point.bytes * point.seconds;
    }
    wait_ = 0;
    secondsPerByte_ = products / squares;
  }
  wait_ = std::min(wait_, quickest);
}

double DriveModel::secondsPerByte() const { return measured() ? secondsPerByte_ : 1 / kAssumedBytesPerSecond; }

double DriveModel::expectedSeconds(double bytes) const { return wait_ + secondsPerByte() * bytes; }

std::size_t DriveModel::turnBytes(std::size_t sharedWith) const {
  if (!measured()) return kFirstRead;
  if (secondsPerByte_ <= 0) return kMostRead;
  const double seconds = std::max(std::chrono::duration<double>(kTurn).count(), wait_);
  const double bytes = seconds / secondsPerByte_ / static_cast<double>(std::max<std::size_t>(sharedWith, 1));
  // Whole pages (a direct read asks so), not one fewer for a rounding error of the arithmetic.
  const double pages = std::floor(std::clamp<double>(bytes, kLeastRead, kMostRead) / kLeastRead + 1e-6);
  return static_cast<std::size_t>(pages) * kLeastRead;
}

}  // namespace kit
