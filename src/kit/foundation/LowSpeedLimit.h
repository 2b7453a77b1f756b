#pragma once
// The judge of a transfer's own rate, as libcurl's low-speed limit: a transfer is too slow once
// fewer than `bytesPerSecond` x `window` bytes have come over the last `window`, from its
// beginning on. It judges the bytes, not how they come: a steady source above the mark is never
// too slow, however long it takes in all and however small each piece, a slow start within the
// window is made up for by what follows, and one that stops or trickles under the mark is too
// slow one window after its rate fell. Fed by one thread; pure arithmetic on the times given.
#include <chrono>
#include <cstdint>
#include <deque>
#include <utility>

namespace kit {

class LowSpeedLimit {
 public:
  using Clock = std::chrono::steady_clock;

  LowSpeedLimit(std::uint64_t bytesPerSecond, Clock::duration window, Clock::time_point begun);

  // `bytes` more came at `at` (not before the last time given).
  void add(std::uint64_t bytes, Clock::time_point at);
  // Whether the transfer is too slow at `at`, with nothing more come.
  bool tooSlowAt(Clock::time_point at) const;
  // The first time, not before `now`, at which it is too slow if nothing more comes.
  Clock::time_point tooSlowFrom(Clock::time_point now) const;

 private:
  std::uint64_t lowMark() const;

  std::uint64_t bytesPerSecond_;
  Clock::duration window_;
  Clock::time_point begun_;
  std::uint64_t total_ = 0;
  // What had come by each time a piece came (the beginning's nothing first), kept back to the
  // last one a window or more before the latest.
  std::deque<std::pair<Clock::time_point, std::uint64_t>> marks_;
};

}  // namespace kit
