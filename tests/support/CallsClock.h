#pragma once
// The time the pools judge their work by, in tests: it stands still but where a test moves it on,
// so a window of ten seconds passes in no time and a busy machine's slowness passes none. It
// starts where the steady clock stood when it was first read, and never goes back. The shared
// calls (DriveCalls) take it as soon as it is moved on or reset (between tests); a test's own
// pool takes it with useOn() (OnCallsClock). Moving it on has every pool it is on look at it
// again.
#include "kit/foundation/DriveCalls.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <vector>

namespace lz::test {

class CallsClock {
 public:
  using Clock = kit::WorkPool::Clock;

  static Clock::time_point now() { return start() + std::chrono::nanoseconds(ahead().load(std::memory_order_relaxed)); }

  static void useOn(kit::WorkPool& pool) {
    start();
    pool.useClock(&CallsClock::now);
    const std::lock_guard lock(pools().mutex);
    pools().list.push_back(&pool);
  }
  // The pool goes (before its destruction).
  static void leave(kit::WorkPool& pool) {
    pool.useClock(nullptr);
    const std::lock_guard lock(pools().mutex);
    std::erase(pools().list, &pool);
  }

  static void advance(Clock::duration by) {
    start();
    ahead().fetch_add(std::chrono::duration_cast<std::chrono::nanoseconds>(by).count(), std::memory_order_relaxed);
    lookAgainEverywhere();
  }

  // Between tests: the shared calls are on it, and every pool looks at it again.
  static void reset() {
    start();
    lookAgainEverywhere();
  }

 private:
  struct Pools {
    std::mutex mutex;
    std::vector<kit::WorkPool*> list;
  };
  // Where it stands still: the steady clock's time when it was first read, when the shared calls
  // take it, so their time goes on from where it was.
  static Clock::time_point start() {
    static const Clock::time_point first = [] {
      const auto at = Clock::now();
      kit::DriveCalls::shared().useClock(&CallsClock::now);
      const std::lock_guard lock(pools().mutex);
      pools().list.push_back(&kit::DriveCalls::shared());
      return at;
    }();
    return first;
  }
  static std::atomic<std::int64_t>& ahead() {
    static std::atomic<std::int64_t> nanoseconds{0};
    return nanoseconds;
  }
  static Pools& pools() {
    static Pools all;
    return all;
  }
  static void lookAgainEverywhere() {
    const std::lock_guard lock(pools().mutex);
    for (kit::WorkPool* pool : pools().list) pool->lookAgain();
  }
};

// A pool of the test's own on the calls' clock while it lives.
class OnCallsClock {
 public:
  explicit OnCallsClock(kit::WorkPool& pool) : pool_(pool) { CallsClock::useOn(pool_); }
  ~OnCallsClock() { CallsClock::leave(pool_); }
  OnCallsClock(const OnCallsClock&) = delete;
  OnCallsClock& operator=(const OnCallsClock&) = delete;

 private:
  kit::WorkPool& pool_;
};

}  // namespace lz::test
