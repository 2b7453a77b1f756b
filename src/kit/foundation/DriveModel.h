#pragma once
// What a drive is like, from the reads it answered whole: a wait and a rate, modelled apart, as
// TCP keeps a connection's round-trip time apart from its bandwidth. A read of n bytes takes
// about wait + n / rate: a share on a slow link has little wait and a low rate, a cloud drive
// fetching each read across the world a long wait and a high rate. Each read gives one point
// (its bytes and its time, the rate it got being its share of the drive's while others read
// beside it), and the model is the line through the recent points: reads of different sizes
// tell the wait from the rate. While the points are all of about one size, their time counts as
// rate; where that would ask the same size again, the next turn asks twice as much (half, after
// reads as large as the plain way's), and its time tells the two apart.
// Pure arithmetic on the times given.
#include <chrono>
#include <cstddef>
#include <deque>

namespace kit {

class DriveModel {
 public:
  using Clock = std::chrono::steady_clock;

  // How long a turn's bytes should take beyond the wait; on a drive whose wait is longer than
  // half of that, twice the wait, so that waiting costs a read at most half as much again.
  static constexpr std::chrono::milliseconds kTurn{1000};
  // What the kernel asks of a drive for a program reading a file the plain way (its read-ahead).
  static constexpr std::size_t kPlainRead = 128 << 10;
  // Also what a read asks before anything is measured: reads side by side on a slow link hold
  // little of it.
  static constexpr std::size_t kLeastRead = 4 << 10;
  static constexpr std::size_t kMostRead = 1 << 20;
  static constexpr std::size_t kPoints = 8;
  static constexpr std::chrono::seconds kSpan{10};

  // A read of `bytes` answered whole `seconds` after it was asked, at `at` (not before the last
  // time given).
  void add(double bytes, double seconds, Clock::time_point at);
  // What is older than kSpan at `now` is forgotten: a drive not read for a while is not known.
  void forgetBefore(Clock::time_point now);
  bool measured() const { return !points_.empty(); }
  // Seconds before a read's first byte.
  double wait() const { return wait_; }
  // Seconds a byte takes once the wait is over; 0 on a drive whose rate no read has shown.
  double secondsPerByte() const { return secondsPerByte_; }
  // The seconds a read of `bytes` should take.
  double expectedSeconds(double bytes) const;
  // What a read should ask so that its bytes take about kTurn (or twice the wait, when longer),
  // within kLeastRead and kMostRead.
  std::size_t turnBytes() const;
  // Whether a turn's time is mostly its bytes' (a link that carries one read's bytes at a time,
  // so reads side by side only share it), not its wait's (which reads side by side overlap).
  bool linkBound() const;

 private:
  struct Point {
    Clock::time_point at;
    double bytes;
    double seconds;
  };
  void fit();

  std::deque<Point> points_;
  double wait_ = 0;
  double secondsPerByte_ = 0;
  double oneSize_ = 0;  // while the points are all of about one size: that size
};

}  // namespace kit
