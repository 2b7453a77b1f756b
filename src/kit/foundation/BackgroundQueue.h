#pragma once
// Work that must not hold the main loop, such as decoding a picture file the user chose: it
// runs on a worker thread, and the task it answers comes back to the main loop, where the
// rest of the program lives. Work runs in the order it was given (AtStop::Block work before the
// rest), kWorkers pieces at once, below the main loop's thread (kWorkerNiceness), so it never
// takes the loop's processor from it; the threads start with work, up to kWorkers of them
// stay while the queue is idle, and they end when the queue stops (at the latest with the
// program).
//
// Work is wanted only as long as its giver says (the token given with it, usually a
// WorkOwner's): work nobody wants any more is dropped before it begins, and work running is
// asked to stop through the token it is given, which also asks it to stop when the queue
// stops. Long work looks at its token often (a decoder at every row or scan) and ends early;
// the task of work asked to stop is dropped, and so is a task already posted whose giver let
// go before the loop reached it. Work captures only what it owns (paths, sizes,
// copies), and its task only weak references to what may be gone by the time it runs.
//
// Some work waits where no look at its token can happen: a read of a file on a filesystem that
// stalls, a library call that cannot be interrupted. It says so with a ScopedBlockingCall: a
// worker inside one for longer than kBlockedDelay no longer counts among the kWorkers, so
// another thread takes the waiting work, and the work that does not block keeps kWorkers
// threads however many are blocked. When the blocked call returns, a thread more than the work
// needs ends. Blocked threads are bounded by what blocks (a further read of a filesystem whose
// read stalls waits behind it rather than blocking beside it), and at most kMostBlockedThreads
// of them are replaced: past that, a further blocked worker still counts among the kWorkers.
//
// The stop asks running work to stop and waits kStopGrace for every thread, blocked or not;
// then it waits for AtStop::Block work (a durable write) until kMostStopWait has passed since
// it began, and returns, leaving any thread still in its work to it.
#include "kit/foundation/RunLoop.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>

namespace kit {

class BackgroundQueue {
 public:
  using Work = std::function<RunLoop::Task(const std::stop_token& stop)>;

  // What the queue's stop does with a piece of work.
  enum class AtStop {
    // Dropped when it has not begun; when running, asked to stop and waited for kStopGrace at
    // most, then left to end on its own: work that only computes or reads.
    Continue,
    // Run even when it had not begun, never asked to stop by the queue, and waited for until
    // kMostStopWait after the stop began; past that the stop returns and leaves it running
    // (the program may then end under it): what must last, such as a file written whole and
    // renamed, which takes far less. It goes before the work that waits, so keep it short.
    Block,
  };

  // Pieces of work computing at once, blocked workers not counted.
  static constexpr std::size_t kWorkers = 2;
  // Blocked workers replaced at most, so threads in all stay within kWorkers + this (and one
  // more for AtStop::Block work left waiting at the stop).
  static constexpr std::size_t kMostBlockedThreads = 16;
  // How long a worker may be blocked before another thread takes its place.
  static constexpr std::chrono::milliseconds kBlockedDelay{50};
  // How long the stop waits for every thread (blocked ones too) to return, so that a program
  // whose work ends as asked ends with every thread joined.
  static constexpr std::chrono::milliseconds kStopGrace{100};
  // Until when, from its beginning, the stop waits for AtStop::Block work.
  static constexpr std::chrono::milliseconds kMostStopWait{300};
  // How far below the threads that start them the workers run (a niceness, as `nice` takes).
  static constexpr int kWorkerNiceness = 10;

  static BackgroundQueue& shared();

  BackgroundQueue();
  // Stops the queue and waits for every thread, however long its work takes.
  ~BackgroundQueue();
  BackgroundQueue(const BackgroundQueue&) = delete;
  BackgroundQueue& operator=(const BackgroundQueue&) = delete;

  // Runs `work` on a worker thread while `wanted` is not asked to stop; the task it answers
  // (if any, and if it was not asked to stop) then runs on the main loop.
  void run(Work work, std::stop_token wanted = {}, AtStop atStop = AtStop::Continue);

  // Whether every work given has run or been dropped and its task has run or been dropped.
  bool isIdle() const;
  // Drops the work not yet begun and waits for the work running now; the tasks of finished
  // work stay posted to the main loop (tests: nothing reaches the loop after this but those).
  void settle();
  // Asks the running work to stop (AtStop::Block work excepted), drops the work not begun
  // (AtStop::Block work still runs) and ends the workers, waiting for them (blocked ones too)
  // within kStopGrace, and for AtStop::Block work within kMostStopWait; work given afterwards
  // is dropped. Answers whether every thread has ended and been
  // joined: when not, some work is still running and the threads are left to it (a program
  // then ends without running its static destructors, which that work may still use). Called
  // from a worker (its own work), it asks and returns at once; a later call from elsewhere
  // waits for the threads. Only one call at a time waits; the others wait for it.
  bool stop();

  // Threads whose loop has not returned (bounded: kWorkers + kMostBlockedThreads, and one
  // more for AtStop::Block work left waiting at the stop).
  std::size_t threadCount() const;
  // Waiting pieces of work looked over so far for work nobody wants (the cost of giving work).
  std::size_t waitingLookedOver() const;

 private:
  friend class ScopedBlockingCall;
  using Clock = std::chrono::steady_clock;

  // Counts work given and not yet done with; shared with the tickets, which may outlive the
  // queue in tasks still posted to a loop.
  struct Outstanding {
    std::mutex mutex;
    std::size_t count = 0;
  };
  class Ticket;
  struct Job {
    Work work;
    std::stop_token wanted;
    std::shared_ptr<Ticket> ticket;
    AtStop atStop = AtStop::Continue;
  };
  struct Running {
    std::stop_source source;
    AtStop atStop = AtStop::Continue;
  };
  struct Worker {
    BackgroundQueue* queue = nullptr;
    std::thread thread;
    bool busy = false;      // in a piece of work
    int blockingDepth = 0;  // ScopedBlockingCalls it is inside
    Clock::time_point blockedSince;
    bool ended = false;     // its loop returned; joined by the next run() or stop()
  };
  // The calls below that take a lock hold mutex_; those named ...Locked expect it held.
  static bool blockingBegins();
  static void blockingEnds();
  static thread_local Worker* thisWorker_;

  bool overdueLocked(const Worker& worker, Clock::time_point now) const;
  bool mayTakeWorkLocked(Clock::time_point now) const;
  std::size_t busyLocked(bool blocked) const;
  std::size_t countedThreadsLocked() const;
  Clock::time_point nextOverdueLocked(Clock::time_point now) const;
  void takeEndedLocked(std::list<Worker>& into);
  void startWorkersLocked();
  void startWorkerLocked();
  void workerLoop(Worker& self);
  void runJob(Job job, std::stop_token stop);
  void jobEndedLocked(const Job& job);
  bool waitForWorkersLocked(std::unique_lock<std::mutex>& lock);

  std::shared_ptr<Outstanding> outstanding_ = std::make_shared<Outstanding>();
  mutable std::mutex mutex_;
  std::mutex stopMutex_;  // held by the one stop that waits for the threads
  std::condition_variable wakeWorker_;
  std::condition_variable jobDone_;
  std::deque<Job> jobs_;          // guarded by mutex_
  // The work the workers run now, each asked to stop through its own source; guarded by mutex_.
  std::list<Running> running_;
  bool stopping_ = false;         // guarded by mutex_
  std::size_t idle_ = 0;          // threads not in work and not ended; guarded by mutex_
  std::size_t live_ = 0;          // threads whose loop has not returned; guarded by mutex_
  std::size_t blockWork_ = 0;     // AtStop::Block work waiting or running; guarded by mutex_
  // The niceness of every worker, set with the first; none when it could not be read.
  std::optional<int> workerNiceness_;  // guarded by mutex_
  // Waiting work is looked over for work nobody wants at each run while fewer than
  // kLeastSweep wait, else once it reaches sweepAt_; guarded by mutex_.
  static constexpr std::size_t kLeastSweep = 64;
  std::size_t sweepAt_ = kLeastSweep;
  std::size_t lookedOver_ = 0;
  std::list<Worker> workers_;     // guarded by mutex_
};

}  // namespace kit
