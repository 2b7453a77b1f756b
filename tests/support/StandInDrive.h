#pragma once
// A drive as people have them, standing in for the reads of the files in one folder (through the
// folders layer's read hook, as a FUSE filesystem's): one byte rate shared by the reads under
// way in the order they were asked, each answered whole once its bytes are in (as a daemon on a
// share answers a read), files whose reads never return (a cloud drive's online-only files),
// files that drip, and a drive asleep that wakes. Its time is the calls' clock (CallsClock), which
// only the test moves:
// runUntil() moves it on from one due read to the next, turning the main loop and waiting for the
// threads between steps, so a minute of a slow share passes in a moment and in the same order
// whatever the machine does. Reads of files elsewhere go through at once.
//
// Declare it after the test environment (or screen driver): it releases the reads it holds and
// waits for them to leave as it goes, before they settle the calls.
#include "kit/foundation/BackgroundQueue.h"
#include "kit/foundation/Clock.h"
#include "kit/foundation/DriveCalls.h"
#include "kit/foundation/Folders.h"
#include "kit/foundation/RunLoop.h"
#include "support/CallsClock.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace lz::test {

class StandInDrive {
 public:
  using Clock = CallsClock::Clock;

  struct Drip {
    std::string prefix;  // files whose name begins so
    std::size_t bytes;   // come at most this many at a read
    Clock::duration every;  // each read after this long
  };
  struct Kind {
    double kilobytesPerSecond = 0;  // the link's rate; 0: every read answers at once
    std::vector<std::string> neverPrefixes;  // reads of files whose name begins so never return
    std::optional<Drip> drip;
    Clock::duration wake{};  // asleep: the first read waits this long

    static Kind share(double kilobytesPerSecond) {
      Kind kind;
      kind.kilobytesPerSecond = kilobytesPerSecond;
      return kind;
    }
    static Kind neverAnswering(std::vector<std::string> prefixes) {
      Kind kind;
      kind.neverPrefixes = std::move(prefixes);
      return kind;
    }
    static Kind dripping(Drip drip) {
      Kind kind;
      kind.drip = std::move(drip);
      return kind;
    }
  };
  // One read as the drive answered it.
  struct Read {
    std::string name;
    std::size_t asked = 0;
    std::size_t given = 0;
    bool direct = false;
    Clock::time_point at;
    Clock::time_point answered;
  };

  StandInDrive(std::string folder, Kind kind)
      : folder_(std::move(folder) + "/"),
        kind_(std::move(kind)),
        hook_([this](int fd, void* into, std::size_t most, bool direct) { return read(fd, into, most, direct); }, true) {}

  ~StandInDrive() {
    std::unique_lock lock(mutex_);
    released_ = true;
    changed_.notify_all();
    changed_.wait(lock, [this] { return inside_ == 0; });
  }
  StandInDrive(const StandInDrive&) = delete;
  StandInDrive& operator=(const StandInDrive&) = delete;

  // Moves the calls' clock (and the loop's manual clock) on until `done` answers true, or `most`
  // has passed on it; answers whether `done` came true.
  bool runUntil(const std::function<bool()>& done, Clock::duration most) {
    const auto end = CallsClock::now() + most;
    for (;;) {
      if (!settle()) return false;
      if (done()) return true;
      const auto now = CallsClock::now();
      if (now >= end) return false;
      advance(std::clamp<Clock::duration>(nextDue(now) - now, std::chrono::milliseconds(1), kMostStep));
    }
  }

  // Moves both clocks on by `by`, the pools judging by the new time at once.
  void advance(Clock::duration by) {
    CallsClock::advance(by);
    if (kit::Clock::isManual()) kit::RunLoop::main().advance(std::chrono::duration<double>(by).count());
    const std::lock_guard lock(mutex_);
    changed_.notify_all();
  }

  // Waits until every call running on the waiting threads is held here, the workers are idle and
  // the loop has run what they answered; answers false (a failure) when that never comes.
  bool settle() {
    for (int round = 0; round < 1000; ++round) {
      if (!waitForQuiet()) return false;
      kit::RunLoop::main().runOnce();
      while (kit::RunLoop::main().pendingTaskCount() > 0) kit::RunLoop::main().runOnce();
      if (isQuiet() && kit::RunLoop::main().pendingTaskCount() == 0) return true;
    }
    ADD_FAILURE() << "the calls never settled on the stand-in drive";
    return false;
  }

  std::vector<Read> reads() const {
    const std::lock_guard lock(mutex_);
    return reads_;
  }
  // Reads asked of files whose name holds `part`.
  std::size_t readsOf(const std::string& part) const {
    const std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(std::count_if(reads_.begin(), reads_.end(), [&](const Read& read) {
      return read.name.find(part) != std::string::npos;
    }));
  }
  // Reads waiting here now.
  std::size_t waitingReads() const {
    const std::lock_guard lock(mutex_);
    return inside_;
  }

 private:
  static constexpr Clock::duration kMostStep = std::chrono::milliseconds(250);

  static std::string pathOf(int fd) {
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    char target[4096];
    const ssize_t length = ::readlink(link.c_str(), target, sizeof target);
    return length > 0 ? std::string(target, static_cast<std::size_t>(length)) : std::string();
  }

  bool never(const std::string& name) const {
    return std::any_of(kind_.neverPrefixes.begin(), kind_.neverPrefixes.end(),
                       [&](const std::string& prefix) { return name.rfind(prefix, 0) == 0; });
  }

  ssize_t read(int fd, void* into, std::size_t most, bool direct) {
    const std::string path = pathOf(fd);
    if (path.rfind(folder_, 0) != 0) return ::read(fd, into, most);
    const std::string name = path.substr(folder_.size());
    const bool dripping = kind_.drip && name.rfind(kind_.drip->prefix, 0) == 0;
    std::unique_lock lock(mutex_);
    const auto at = CallsClock::now();
    const std::size_t index = reads_.size();
    reads_.push_back(Read{name, most, 0, direct, at, {}});
    ++inside_;
    ssize_t given = -1;
    auto due = Clock::time_point::max();
    if (!never(name)) {
      lock.unlock();
      given = ::read(fd, into, dripping ? std::min(most, kind_.drip->bytes) : most);
      lock.lock();
      if (!wakeAt_) wakeAt_ = at + kind_.wake;
      due = std::max(at, *wakeAt_);
      if (dripping) {
        due += kind_.drip->every;
      } else if (kind_.kilobytesPerSecond > 0 && given > 0) {
        const std::chrono::duration<double> takes(static_cast<double>(given) / (kind_.kilobytesPerSecond * 1024));
        linkFreeAt_ = std::max(linkFreeAt_, due) + std::chrono::duration_cast<Clock::duration>(takes);
        due = linkFreeAt_;
      }
    }
    dues_.push_back(due);
    changed_.notify_all();
    while (!released_ && CallsClock::now() < due) changed_.wait(lock);
    dues_.erase(std::find(dues_.begin(), dues_.end(), due));
    if (due == Clock::time_point::max()) errno = EIO;
    reads_[index].given = given > 0 ? static_cast<std::size_t>(given) : 0;
    reads_[index].answered = CallsClock::now();
    --inside_;
    changed_.notify_all();
    return given;
  }

  Clock::time_point nextDue(Clock::time_point now) const {
    const std::lock_guard lock(mutex_);
    auto next = now + kMostStep;
    for (const auto due : dues_) next = std::min(next, std::max(due, now));
    return next;
  }

  // Every call running is held here by a read not yet due, and the workers are idle.
  bool isQuiet() const {
    auto& calls = kit::DriveCalls::shared();
    auto& workers = kit::BackgroundQueue::shared();
    if (workers.runningCount() != 0 || workers.waitingCount() != 0) return false;
    const auto now = CallsClock::now();
    const std::lock_guard lock(mutex_);
    const bool noneDue = std::all_of(dues_.begin(), dues_.end(), [&](auto due) { return due > now; });
    return noneDue && dues_.size() == inside_ && calls.runningCount() == inside_;
  }

  // Real time: a catch for threads that never come to rest.
  bool waitForQuiet() const {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!isQuiet()) {
      if (std::chrono::steady_clock::now() > until) {
        ADD_FAILURE() << "the threads never came to rest on the stand-in drive";
        return false;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
  }

  const std::string folder_;
  const Kind kind_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Read> reads_;
  std::vector<Clock::time_point> dues_;
  Clock::time_point linkFreeAt_{};
  std::optional<Clock::time_point> wakeAt_;
  std::size_t inside_ = 0;
  bool released_ = false;
  kit::folders::ReadCallForTesting hook_;
};

}  // namespace lz::test
