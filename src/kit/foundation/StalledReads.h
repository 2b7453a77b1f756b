#pragma once
// The reads of files under way, by the device (the filesystem) they read from, so that a read
// that stalls is not multiplied: a device stalls while one of its reads has waited in a single
// read() call for longer than kStallDelay (a network drive, a phone or a user's filesystem
// that stopped answering), and a further read of that device waits behind the stall instead of
// taking a thread of its own to block beside it. The wait behind a stall is per filesystem: a
// stalled read of one file holds back every file of its device, and none of another.
//
// Cheap and thread-safe: a mutex and a small map, with no thread or timer of its own; whether
// a device stalls is judged from the recorded beginnings when asked.
#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <set>

namespace kit {

class StalledReads {
 public:
  using Clock = std::chrono::steady_clock;
  // How long one read() call may wait before its device counts as stalled.
  static constexpr std::chrono::milliseconds kStallDelay{1000};

  // The one registry the program's reads of files tell.
  static StalledReads& shared();

  // Whether a read of `device` has been waiting in one call for longer than kStallDelay.
  bool stalls(dev_t device) const;

  // ::read(fd, into, most) of a file on `device`, recorded from its beginning to its end.
  ssize_t read(dev_t device, int fd, void* into, std::size_t most);

  // The time reads are judged by: the steady clock, plus what a test moved it on by.
  static Clock::time_point now();

  // For tests: stands in for the blocking read() call of every registry until it is destroyed
  // (a test can hold a read and release it, or serve bytes at a pace of its own), and moves
  // the registry's clock on without waiting. The clock goes back when it is destroyed.
  using ReadCall = std::function<ssize_t(int fd, void* into, std::size_t most)>;
  class ReadCallForTesting {
   public:
    explicit ReadCallForTesting(ReadCall call);
    ~ReadCallForTesting();
    ReadCallForTesting(const ReadCallForTesting&) = delete;
    ReadCallForTesting& operator=(const ReadCallForTesting&) = delete;

    // Moves the clock of reads on by `by` (any thread).
    static void advanceClock(Clock::duration by);
  };

 private:
  mutable std::mutex mutex_;
  // The beginnings of the reads of each device that are waiting in their call.
  std::map<dev_t, std::multiset<Clock::time_point>> waiting_;
};

}  // namespace kit
