#pragma once
// Calls that may wait on a drive (opening, looking at, listing, reading, writing and renaming
// files: the photo library's listing and files, the user-dirs file, the image cache, album
// saves, the camera picture) run here, on threads made for waiting, and never on the main loop
// or on BackgroundQueue's workers, which only compute. A call's task comes back to the main
// loop as a worker's does.
//
// A call waits only for its own reasons:
// - Calls of one drive (a key the caller names: a filesystem, a folder) run kDriveShare at once
//   while they make progress; a call that has made none for kNoProgressAfter (a read that
//   waits in the kernel, an open that hangs) stops counting against its drive's share, so a
//   sound file beside stalled ones is still read. A person's call (Urgency::Asked) takes no
//   share and, while it moves, the other calls of its drive wait for it.
// - Threads held in calls are bounded in all: kMostHeld for what shows and what is kept,
//   kAskedReserve more for a person's calls. Calls past the bound wait their turn, never
//   refused: a person's call first, then what shows, then the rest, each urgency in the order
//   given.
// - Whoever asked lets go through the token given with the call: a waiting call goes at once, a
//   running one is asked to stop (Call::stop) and its task is dropped; a thread held in the
//   kernel is left to return there.
// - A call that judges its rate (Options::judgeRate: a file's read) is too slow once its own
//   bytes stay under kLowSpeedBytesPerSecond over kLowSpeedWindow (LowSpeedLimit), whatever the
//   size of each read and however long it takes in all: its `tooSlow` task runs in place of its
//   answer, at once, even while its thread is held in the kernel.
//
// Nothing here wakes at rest: a thread of its own watches the clock only while calls run or
// wait, and idle threads past kKeptIdle end. The program stops the calls on its way out (stop);
// a durable call (a file written whole and renamed) still runs then, and is waited for within
// kMostStopWait; a thread held in the kernel is left to it after kStopGrace.
#include "kit/foundation/RunLoop.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>

namespace kit {

class DriveCalls {
  struct Record;

 public:
  using Clock = std::chrono::steady_clock;

  // Who waits for a call, which sets its turn.
  enum class Urgency {
    Asked,  // a person waits: a tap on a photo, a folder opened, a picture saved
    Shown,  // what shows on screen now: thumbnails in view, cached pictures
    Later,  // the rest: a cache's writes and sweeps, thumbnails scrolled away
  };

  static constexpr std::size_t kDriveShare = 4;
  static constexpr std::chrono::milliseconds kNoProgressAfter{1000};
  static constexpr std::size_t kMostHeld = 32;
  static constexpr std::size_t kAskedReserve = 8;
  static constexpr std::size_t kKeptIdle = 2;
  static constexpr std::uint64_t kLowSpeedBytesPerSecond = 1024;
  static constexpr std::chrono::seconds kLowSpeedWindow{10};
  // How long the stop waits for the threads when no durable call is left, and until when from
  // its beginning it waits while one is.
  static constexpr std::chrono::milliseconds kStopGrace{100};
  static constexpr std::chrono::milliseconds kMostStopWait{300};

  struct Options {
    Urgency urgency = Urgency::Later;
    // Calls of one key share its kDriveShare.
    std::string drive;
    // Too slow under the low mark (a transfer of bytes: a file read).
    bool judgeRate = false;
    // Runs even when the stop comes first, is not asked to stop by it, and is waited for
    // within kMostStopWait: a write that must end whole.
    bool durable = false;
  };

  // What a call has done so far, readable from any thread (a person's progress).
  struct Progress {
    std::atomic<bool> running{false};
    std::atomic<std::uint64_t> bytes{0};
    // The bytes the call expects in all; -1 while unknown.
    std::atomic<std::int64_t> expected{-1};
  };

  // What a running call sees of itself, on its thread. One made by hand (a read outside the
  // calls, in a test) keeps its progress to itself and is stopped through the token it is given.
  class Call {
   public:
    explicit Call(std::stop_token stop = {});
    const std::stop_token& stop() const { return stop_; }
    // A step of the call returned with `bytes` (none for an open or a look at a file): it
    // makes progress.
    void progressed(std::uint64_t bytes = 0);
    // The bytes the call expects in all, once known.
    void expect(std::uint64_t bytes);
    const Progress& progress() const { return *progress_; }

   private:
    friend class DriveCalls;
    Call(DriveCalls& calls, std::shared_ptr<Record> record, std::stop_token stop, std::shared_ptr<Progress> progress);
    DriveCalls* calls_ = nullptr;
    std::shared_ptr<Record> record_;
    std::stop_token stop_;
    std::shared_ptr<Progress> progress_;
  };

  using Work = std::function<RunLoop::Task(Call& call)>;

  struct Handle {
    std::uint64_t id = 0;
    std::shared_ptr<const Progress> progress;
  };

  static DriveCalls& shared();

  DriveCalls();
  // Stops and waits for every thread, however long its call takes.
  ~DriveCalls();
  DriveCalls(const DriveCalls&) = delete;
  DriveCalls& operator=(const DriveCalls&) = delete;

  // Runs `work` on a waiting thread in its turn while `wanted` is not asked to stop; the task it
  // answers then runs on the main loop, unless `wanted` let go meanwhile. A call that judges
  // its rate and falls under the low mark has `tooSlow` run on the loop in place of its answer.
  Handle run(Work work, std::stop_token wanted, Options options, RunLoop::Task tooSlow = {});
  // Moves a waiting call to another urgency's line (at its end); nothing once it runs.
  void setUrgency(std::uint64_t id, Urgency urgency);

  // Whether every call given has ended or been dropped, its task run or dropped.
  bool isIdle() const;
  // Drops the waiting calls and waits for the running ones (tests: release what holds them).
  void settle();
  // Drops the waiting calls but the durable ones, asks the others running to stop, and waits
  // for every thread within kStopGrace, or kMostStopWait while a durable call runs or waits;
  // calls given afterwards are dropped. Answers whether every thread ended (not when one is
  // held in the kernel: the program then ends without its static destructors).
  bool stop();

  // Threads whose loop has not returned, the watcher's among them.
  std::size_t threadCount() const;
  // Calls running now.
  std::size_t runningCount() const;
  // Calls waiting for their turn.
  std::size_t waitingCount() const;

  // The time calls are judged by: the steady clock, plus what a test moved it on by.
  static Clock::time_point now();
  // Tests: moves the calls' clock on (any thread), and has every pool look at it again.
  static void advanceClockForTesting(Clock::duration by);
  static void resetClockForTesting();

 private:
  struct Worker;
  struct Outstanding;
  class Ticket;

  void progressed(Record& call, std::uint64_t bytes);
  bool mayStartLocked(const Record& call, Clock::time_point now) const;
  bool movesLocked(const Record& call, Clock::time_point now) const;
  void dispatchLocked(Clock::time_point now);
  void assignLocked(std::list<std::shared_ptr<Record>>::iterator waiting);
  void workerLoop(Worker& self);
  void runCall(const std::shared_ptr<Record>& call);
  void watcherLoop();
  Clock::time_point nextLookLocked(Clock::time_point now) const;
  void judgeRatesLocked(Clock::time_point now);
  void giveUpLocked(Record& call);
  void joinEnded();
  void wakeWatcher();
  void lookAgainLocked();
  static void lookAgainEverywhere();

  std::shared_ptr<Outstanding> outstanding_;
  mutable std::mutex mutex_;
  std::mutex stopMutex_;
  std::condition_variable changed_;      // a call ended, a thread ended
  std::condition_variable watcherWake_;
  std::list<std::shared_ptr<Record>> waiting_;  // by turn: Asked, then Shown, then Later
  std::list<std::shared_ptr<Record>> running_;
  std::list<Worker> workers_;
  std::thread watcher_;
  bool watcherRuns_ = false;
  bool stopping_ = false;
  bool lookAgain_ = false;
  std::uint64_t nextId_ = 1;
};

}  // namespace kit
