#include "kit/foundation/LowSpeedLimit.h"

#include <algorithm>

namespace kit {

LowSpeedLimit::LowSpeedLimit(std::uint64_t bytesPerSecond, Clock::duration window, Clock::time_point begun)
    : bytesPerSecond_(bytesPerSecond), window_(window), begun_(begun) {
  marks_.emplace_back(begun, 0);
}

std::uint64_t LowSpeedLimit::lowMark() const {
  const double seconds = std::chrono::duration<double>(window_).count();
  return static_cast<std::uint64_t>(static_cast<double>(bytesPerSecond_) * seconds);
}

void LowSpeedLimit::add(std::uint64_t bytes, Clock::time_point at) {
  if (bytes == 0) return;
  total_ += bytes;
  at = std::max(at, marks_.back().first);
  if (marks_.back().first == at) {
    marks_.back().second = total_;
  } else {
    marks_.emplace_back(at, total_);
  }
  // Only what came since a window before the latest is ever judged again.
  while (marks_.size() > 1 && marks_[1].first <= at - window_) marks_.pop_front();
}

LowSpeedLimit::Clock::time_point LowSpeedLimit::tooSlowFrom(Clock::time_point now) const {
  const std::uint64_t mark = lowMark();
  // What came since a time is the total less what had come by then: the first mark from which
  // less than the low mark has come is the one a window before the verdict.
  for (const auto& [at, byThen] : marks_) {
    if (total_ - byThen < mark) return std::max({now, begun_ + window_, at + window_});
  }
  // A low mark of nothing: never too slow.
  return Clock::time_point::max();
}

bool LowSpeedLimit::tooSlowAt(Clock::time_point at) const { return tooSlowFrom(at) <= at; }

}  // namespace kit
