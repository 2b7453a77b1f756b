#pragma once
// Where work given to other threads waits until the test lets it go: each that comes is counted,
// and waits there until release(). Shared by the work and the test (held through a shared_ptr),
// so work that wakes after the test's holder has gone finds it still there.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>

namespace lz::test {

class HoldingGate {
 public:
  // Counts the caller and waits until released (at once when already released).
  void hold() {
    std::unique_lock lock(mutex_);
    ++holding_;
    changed_.notify_all();
    changed_.wait(lock, [this] { return released_; });
  }
  // Whether `count` have come, within 30 s (a catch for work that never comes).
  bool waitForHolding(std::size_t count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(30), [&] { return holding_ >= count; });
  }
  void release() {
    {
      const std::lock_guard lock(mutex_);
      released_ = true;
    }
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::size_t holding_ = 0;
  bool released_ = false;
};

}  // namespace lz::test
