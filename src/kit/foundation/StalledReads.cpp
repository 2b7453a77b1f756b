/*
 * Wraps the blocking read() call so that other threads can learn whether a device has stopped
 * answering. Each read puts its start time into its device's set, waits in the call without the
 * lock, then takes the entry out again. A stall is worked out on demand from the oldest entry
 * left. Both sides take the time from one clock, which a test can shift along with replacing the
 * call itself.
 */
#include "kit/foundation/StalledReads.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <utility>

namespace kit {

namespace {

struct ReadsForTesting {
  std::mutex mutex;
  // Shared, so a read already inside the function keeps it alive when the hook is reset meanwhile.
  std::shared_ptr<const StalledReads::ReadCall> call;
  std::atomic<std::int64_t> clockAhead{0};  // nanoseconds
};

ReadsForTesting& forTesting() {
  static ReadsForTesting hooks;
  return hooks;
}

std::shared_ptr<const StalledReads::ReadCall> readCall() {
  ReadsForTesting& hooks = forTesting();
  const std::lock_guard lock(hooks.mutex);
  return hooks.call;
}

}  // namespace

StalledReads& StalledReads::shared() {
  static StalledReads reads;
  return reads;
}

StalledReads::Clock::time_point StalledReads::now() {
  return Clock::now() + std::chrono::nanoseconds(forTesting().clockAhead.load(std::memory_order_relaxed));
}

bool StalledReads::stalls(dev_t device) const {
  const auto stalledBefore = now() - kStallDelay;
  const std::lock_guard lock(mutex_);
  const auto found = waiting_.find(device);
  // The set is ordered, so its first entry is the longest wait. A wait of exactly kStallDelay does
  // not count yet.
  return found != waiting_.end() && !found->second.empty() && *found->second.begin() < stalledBefore;
}

ssize_t StalledReads::read(dev_t device, int fd, void* into, std::size_t most) {
  const auto call = readCall();
  std::multiset<Clock::time_point>::iterator mine;
  {
    const std::lock_guard lock(mutex_);
    // Multiset and map iterators survive other reads' inserts and erases, so this one still names
    // the entry after the unlocked call, and equal start times stay separate entries.
    mine = waiting_[device].insert(now());
  }
  const ssize_t n = call ? (*call)(fd, into, most) : ::read(fd, into, most);
  // Locking and erasing below may change errno, which the caller needs to see as the call left it.
  const int error = errno;
  {
    const std::lock_guard lock(mutex_);
    auto& reads = waiting_[device];
    reads.erase(mine);
    if (reads.empty()) waiting_.erase(device);
  }
  errno = error;
  return n;
}

StalledReads::ReadCallForTesting::ReadCallForTesting(ReadCall call) {
  ReadsForTesting& hooks = forTesting();
  const std::lock_guard lock(hooks.mutex);
  hooks.call = std::make_shared<const ReadCall>(std::move(call));
}

StalledReads::ReadCallForTesting::~ReadCallForTesting() {
  ReadsForTesting& hooks = forTesting();
  const std::lock_guard lock(hooks.mutex);
  hooks.call.reset();
  hooks.clockAhead.store(0, std::memory_order_relaxed);
}

void StalledReads::ReadCallForTesting::advanceClock(Clock::duration by) {
  forTesting().clockAhead.fetch_add(std::chrono::duration_cast<std::chrono::nanoseconds>(by).count(),
                                    std::memory_order_relaxed);
}

}  // namespace kit
