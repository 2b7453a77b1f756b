#pragma once
// A drive as people have them, standing in for the reads of the files in one folder (through the
// folders layer's read hook, as a FUSE filesystem's): a wait before each read's bytes (a drive
// slow to answer: a cloud drive fetching per request, a share across the world), the reads
// waiting in parallel, then one byte rate shared by the reads under way in the order they were
// asked, each answered whole once its bytes are in (as a daemon on a share answers a read); files
// whose reads never return (a cloud drive's online-only files), files that drip, and a drive
// asleep that wakes. A read at the end of a file is answered at once, as the kernel does, which
// knows the file's size. The plain way to read a file (readPlainly) is measured on it as well.
// Its time is the calls' clock (CallsClock), which only the test moves:
// runUntil() moves it on from one due read to the next, turning the main loop and waiting for the
// threads between steps, and lets the reads due go one at a time in the order asked (those asked
// at the same moment by their file's name), so a minute of a slow share passes in a moment and
// in the same order whatever the machine does. Reads of files elsewhere go through at once.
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
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <tuple>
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
    Clock::duration wait{};  // every read waits this long before its bytes, reads in parallel
    double kilobytesPerSecond = 0;  // the link's rate after the wait; 0: no bound
    std::vector<std::string> neverPrefixes;  // reads of files whose name begins so never return
    std::optional<Drip> drip;
    Clock::duration wake{};  // asleep: the first read waits this long

    static Kind share(double kilobytesPerSecond) {
      Kind kind;
      kind.kilobytesPerSecond = kilobytesPerSecond;
      return kind;
    }
    static Kind slowToAnswer(Clock::duration wait, double kilobytesPerSecond = 0) {
      Kind kind = share(kilobytesPerSecond);
      kind.wait = wait;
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
        hook_([this](int fd, std::span<kit::folders::ReadPiece> pieces, bool direct) { read(fd, pieces, direct); }, true) {}

  ~StandInDrive() {
    std::unique_lock lock(mutex_);
    released_ = true;
    changed_.notify_all();
    changed_.wait(lock, [this] { return inside_ == 0; });
    lock.unlock();
    for (auto& plain : plainThreads_) plain.join();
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
      // What `done` itself set going (a layout asking for thumbnails) goes on at this moment too.
      if (!settle()) return false;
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

  // Waits until every call running on the waiting threads is held here by a read not yet due,
  // the workers are idle and the loop has run what they answered; answers false (a failure)
  // when that never comes. The reads due go one at a time, the first due first (of those due
  // alike, the first asked), each once the threads came to rest after the one before, so the
  // calls see them in the same order whatever the machine does.
  bool settle() {
    auto& loop = kit::RunLoop::main();
    for (int round = 0; round < 100000; ++round) {
      if (!waitForQuiet()) return false;
      // What a thread hands back as it ends is not among the loop's pending tasks until a turn
      // takes it; a turn runs its posted tasks after taking those, so one posted first counts
      // them, and a call that ended in no time is never left unanswered.
      const bool nonePosted = loop.pendingTaskCount() == 0;
      std::size_t handedBack = 0;
      loop.post([&] { handedBack = loop.pendingTaskCount(); });
      loop.runOnce();
      const bool ranNothing = nonePosted && handedBack == 0 && loop.pendingTaskCount() == 0;
      while (loop.pendingTaskCount() > 0) loop.runOnce();
      if (ranNothing && isQuiet() && !letTheFirstDueGo()) return true;
    }
    ADD_FAILURE() << "the calls never settled on the stand-in drive";
    return false;
  }

  // The plain way to read the file `name` of the folder: one thread of its own, alone on the
  // drive with no pool between, reading it from its start in reads of `readBytes` (past the page
  // cache, as a file of FUSE is read) to its end. Answers the time that took on the calls' clock,
  // or nothing when it failed or did not end within `most` (a file that never answers).
  std::optional<Clock::duration> readPlainly(const std::string& name, std::size_t readBytes, Clock::duration most) {
    struct Outcome {
      std::atomic<bool> ended{false};
      bool failed = false;
      Clock::time_point at;
    };
    auto outcome = std::make_shared<Outcome>();
    {
      const std::lock_guard lock(mutex_);
      ++plainReaders_;
    }
    const auto began = CallsClock::now();
    plainThreads_.emplace_back([this, path = folder_ + name, readBytes, outcome] {
      const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
      std::vector<char> buffer(readBytes);
      kit::folders::ReadPiece piece{buffer.data(), readBytes, 0, fd < 0 ? -1 : 0};
      while (fd >= 0 && (read(fd, {&piece, 1}, true), piece.got) > 0) piece.at += piece.got;
      if (fd >= 0) ::close(fd);
      const std::lock_guard lock(mutex_);
      outcome->failed = piece.got < 0;
      outcome->at = CallsClock::now();
      outcome->ended = true;
      --plainReaders_;
      changed_.notify_all();
    });
    if (!runUntil([&] { return outcome->ended.load(); }, most) || outcome->failed) return std::nullopt;
    return outcome->at - began;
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
  // Turns whose reads wait here now.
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

  // A turn's pieces, asked at once: each answered when its time comes, the turn's thread leaving
  // once all are.
  void read(int fd, std::span<kit::folders::ReadPiece> pieces, bool direct) {
    const std::string path = pathOf(fd);
    if (path.rfind(folder_, 0) != 0) {
      for (auto& piece : pieces) piece.got = ::pread(fd, piece.into, piece.most, piece.at);
      return;
    }
    const std::string name = path.substr(folder_.size());
    const bool dripping = kind_.drip && name.rfind(kind_.drip->prefix, 0) == 0;
    const bool answers = !never(name);
    std::unique_lock lock(mutex_);
    const auto at = CallsClock::now();
    const std::size_t first = reads_.size();
    for (const auto& piece : pieces) reads_.push_back(Read{name, piece.most, 0, direct, at, {}});
    ++inside_;
    if (answers) {
      lock.unlock();
      for (auto& piece : pieces) {
        piece.got = ::pread(fd, piece.into, dripping ? std::min(piece.most, kind_.drip->bytes) : piece.most, piece.at);
      }
      lock.lock();
    } else {
      for (auto& piece : pieces) piece.got = -1;
    }
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      held_.push_back(Held{first + i, pieces[i].got, dripping, answers ? std::nullopt : std::optional(Clock::time_point::max())});
    }
    ++ready_;
    changed_.notify_all();
    const auto mine = [&](std::size_t index) { return index >= first && index < first + pieces.size(); };
    for (std::size_t left = pieces.size(); left > 0 && !released_; --left) {
      changed_.wait(lock, [&] { return released_ || (going_ && mine(*going_)); });
      if (going_ && mine(*going_)) leaveLocked(*std::exchange(going_, std::nullopt));
      changed_.notify_all();
    }
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      if (std::any_of(held_.begin(), held_.end(), [&](const Held& read) { return read.index == first + i; })) {
        leaveLocked(first + i);
      }
    }
    --ready_;
    --inside_;
    changed_.notify_all();
  }

  void leaveLocked(std::size_t index) {
    const auto read = std::find_if(held_.begin(), held_.end(), [&](const Held& held) { return held.index == index; });
    reads_[index].given = read->given > 0 ? static_cast<std::size_t>(read->given) : 0;
    reads_[index].answered = CallsClock::now();
    held_.erase(read);
  }

  // When a read asked at `at` that brought `given` bytes is answered: once the drive is awake
  // and the read's wait is over (the reads wait in parallel), then once the link has carried its
  // bytes after those of the reads asked before it; a drip answers after its own time instead.
  Clock::time_point dueLocked(Clock::time_point at, ssize_t given, bool dripping) {
    if (!wakeAt_) wakeAt_ = at + kind_.wake;
    const auto awake = std::max(at, *wakeAt_);
    const auto waited = std::max(awake, at + kind_.wait);
    if (dripping) return std::max(waited, awake + kind_.drip->every);
    if (kind_.kilobytesPerSecond <= 0 || given < 0) return waited;
    const std::chrono::duration<double> takes(static_cast<double>(given) / (kind_.kilobytesPerSecond * 1024));
    linkFreeAt_ = std::max(linkFreeAt_, waited) + std::chrono::duration_cast<Clock::duration>(takes);
    return linkFreeAt_;
  }

  // The reads asked since the threads last came to rest are given their times in the order
  // asked, those asked at the same moment by their file's name (the threads' own order is the
  // machine's); then the first due, if any, goes. Answers whether one went.
  bool letTheFirstDueGo() {
    const std::lock_guard lock(mutex_);
    std::vector<Held*> unscheduled;
    for (auto& read : held_) {
      if (!read.due) unscheduled.push_back(&read);
    }
    const auto asked = [&](const Held* read) {
      const Read& logged = reads_[read->index];
      return std::tie(logged.at, logged.name, read->index);
    };
    std::sort(unscheduled.begin(), unscheduled.end(),
              [&](const Held* a, const Held* b) { return asked(a) < asked(b); });
    for (Held* read : unscheduled) {
      const auto at = reads_[read->index].at;
      read->due = read->given == 0 ? at : dueLocked(at, read->given, read->dripping);
    }
    const auto dueThenAsked = [&](const Held* read) { return std::tuple_cat(std::tie(*read->due), asked(read)); };
    const Held* first = nullptr;
    for (const auto& read : held_) {
      if (*read.due <= CallsClock::now() && (!first || dueThenAsked(&read) < dueThenAsked(first))) first = &read;
    }
    if (!first) return false;
    going_ = first->index;
    changed_.notify_all();
    return true;
  }

  Clock::time_point nextDue(Clock::time_point now) const {
    const std::lock_guard lock(mutex_);
    auto next = now + kMostStep;
    for (const auto& read : held_) next = std::min(next, std::max(read.due.value_or(now), now));
    return next;
  }

  // Every call running is held here (none let go on its way out), and the workers are idle.
  bool isQuiet() const {
    auto& calls = kit::DriveCalls::shared();
    auto& workers = kit::BackgroundQueue::shared();
    if (workers.runningCount() != 0 || workers.waitingCount() != 0) return false;
    const std::lock_guard lock(mutex_);
    return !going_ && ready_ == inside_ && calls.runningCount() + plainReaders_ == inside_;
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
  // A read waiting here: its bytes are read, its time is given once the threads are at rest.
  struct Held {
    std::size_t index;  // in reads_
    ssize_t given;
    bool dripping;
    std::optional<Clock::time_point> due;
  };
  std::vector<Held> held_;
  std::optional<std::size_t> going_;  // the read let go, until it has left
  Clock::time_point linkFreeAt_{};
  std::optional<Clock::time_point> wakeAt_;
  std::size_t inside_ = 0;  // threads with reads here
  std::size_t ready_ = 0;  // of those, threads whose reads are all waiting for their time
  std::size_t plainReaders_ = 0;  // threads of readPlainly not yet ended
  std::vector<std::thread> plainThreads_;
  bool released_ = false;
  kit::folders::ReadCallForTesting hook_;
};

}  // namespace lz::test
