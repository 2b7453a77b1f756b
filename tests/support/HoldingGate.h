#pragma once
// Where work given to other threads waits until the test lets it go: each that comes is
// recorded, in order, and waits there, where no stop reaches it, until release(). Shared by
// the work and the test (held through a shared_ptr, or declared before what runs the work),
// so work that wakes after the test's holder has gone finds it still there.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <initializer_list>
#include <mutex>
#include <string>
#include <vector>

namespace lz::test {

class HoldingGate {
 public:
  // Records the caller as `who` and waits until released (at once when already released).
  void hold(const std::string& who = {}) {
    std::unique_lock lock(mutex_);
    arrived_.push_back(who);
    changed_.notify_all();
    changed_.wait(lock, [this] { return released_; });
  }
  // Whether `count` have come, within 30 s (a catch for work that never comes).
  bool waitForHolding(std::size_t count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(30), [&] { return arrived_.size() >= count; });
  }
  // Who came, in order.
  std::vector<std::string> arrived() {
    const std::lock_guard lock(mutex_);
    return arrived_;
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
  std::vector<std::string> arrived_;
  bool released_ = false;
};

// Releases its gates as it goes: declared after what runs the work (a queue, a pool of calls),
// it lets that one's end join every thread, whatever the test did.
class ReleasedOnLeaving {
 public:
  explicit ReleasedOnLeaving(std::vector<HoldingGate*> gates) : gates_(std::move(gates)) {}
  ReleasedOnLeaving(std::initializer_list<HoldingGate*> gates) : gates_(gates) {}
  ~ReleasedOnLeaving() {
    for (HoldingGate* gate : gates_) gate->release();
  }
  ReleasedOnLeaving(const ReleasedOnLeaving&) = delete;
  ReleasedOnLeaving& operator=(const ReleasedOnLeaving&) = delete;

 private:
  std::vector<HoldingGate*> gates_;
};

}  // namespace lz::test
