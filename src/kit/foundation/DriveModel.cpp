#include "kit/foundation/DriveModel.h"

#include <algorithm>
#include <cmath>

namespace kit {

namespace {

// Reads whose sizes differ less than this tell the wait from the rate no better than noise.
constexpr double kSizesApart = 1.5;
// Larger reads that came sooner by less than this part of a read's time: noise on a flat line
// (a drive whose reads take their wait whatever their size).
constexpr double kFlat = 0.05;

}  // namespace

void DriveModel::add(double bytes, double seconds, Clock::time_point at) {
  points_.push_back({at, bytes, std::max(seconds, 0.0)});
  if (points_.size() > kPoints) points_.pop_front();
  forgetBefore(at);
  fit();
}

void DriveModel::forgetBefore(Clock::time_point now) {
  const std::size_t had = points_.size();
  while (!points_.empty() && points_.front().at < now - Clock::duration(kSpan)) points_.pop_front();
  if (points_.size() != had) fit();
}

// The least-squares line through the points, its wait and its time a byte never below nothing,
// and the wait never above the quickest read. Points that cannot tell the wait from the rate (of
// about one size, or whose larger reads came clearly sooner: reads beside others took their
// share) count all of their time as rate.
void DriveModel::fit() {
  if (points_.empty()) {
    wait_ = secondsPerByte_ = oneSize_ = 0;
    return;
  }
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
  double spread = 0;
  double together = 0;
  for (const auto& point : points_) {
    spread += (point.bytes - meanBytes) * (point.bytes - meanBytes);
    together += (point.bytes - meanBytes) * (point.seconds - meanSeconds);
  }
  const double slope = spread > 0 ? together / spread : 0;
  if (most < kSizesApart * least || slope * (most - least) < -kFlat * meanSeconds) {
    // The next turn, sized by the rate alone, differs in size whenever the drive has a wait (or
    // asks half as much), and tells it.
    wait_ = 0;
    secondsPerByte_ = meanBytes > 0 ? meanSeconds / meanBytes : 0;
    oneSize_ = meanBytes;
    return;
  }
  oneSize_ = 0;
  secondsPerByte_ = std::max(0.0, slope);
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

double DriveModel::expectedSeconds(double bytes) const { return wait_ + secondsPerByte_ * bytes; }

std::size_t DriveModel::turnBytes() const {
  if (!measured()) return kLeastRead;
  // Whole pages (a direct read asks so), not one fewer for a rounding error of the arithmetic.
  const auto inPages = [](double bytes) {
    const double pages = std::floor(std::clamp<double>(bytes, kLeastRead, kMostRead) / kLeastRead + 1e-6);
    return static_cast<std::size_t>(pages) * kLeastRead;
  };
  const double seconds = std::max(std::chrono::duration<double>(kTurn).count(), 2 * wait_);
  const std::size_t turn = inPages(secondsPerByte_ > 0 ? seconds / secondsPerByte_ : kMostRead);
  const auto asked = static_cast<double>(turn);
  if (oneSize_ <= 0 || asked >= kSizesApart * oneSize_ || asked * kSizesApart <= oneSize_) return turn;
  // Reads smaller than the plain way's are told apart by one twice as large, larger ones by half.
  return inPages(2 * oneSize_ <= kPlainRead ? 2 * oneSize_ : oneSize_ / 2);
}

// A turn mostly its bytes' and long enough for reads side by side to matter (on a local disk,
// whose turns of a megabyte pass in milliseconds, they do not). A turn is sized for its bytes to
// take twice the wait, so a drive slow to answer and to carry is well inside the line, not on it.
bool DriveModel::linkBound() const {
  const double bytesTake = secondsPerByte_ * static_cast<double>(turnBytes());
  return measured() && bytesTake >= wait_ && bytesTake >= std::chrono::duration<double>(kTurn).count() / 2;
}

}  // namespace kit
