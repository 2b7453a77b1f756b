#pragma once
// Work that must not hold the main loop, such as decoding a picture file the user chose: it
// runs on a worker thread, and the task it answers comes back to the main loop, where the
// rest of the program lives. Work runs in the order it was given, kWorkers pieces at once,
// below the main loop's thread (kWorkerNiceness), so it never takes the loop's processor from
// it; the threads start with work, up to kWorkers of them stay while the queue is idle, and
// they end when the queue stops (at the latest with the program).
//
// Work is wanted only as long as its giver says (the token given with it, usually a
// WorkOwner's): work nobody wants any more is dropped before it begins, and work running is
// asked to stop through the token it is given, which also asks it to stop when the queue
// stops. Long work looks at its token often (a decoder at every row or scan) and ends early;
// the task of work asked to stop is dropped, and so is a task already posted whose giver let
// go before the loop reached it. Work captures only what it owns (paths, sizes,
// copies), and its task only weak references to what may be gone by the time it runs.
//
// Its work computes (decodes, scales, searches, lays out) and never calls anything that can
// wait on a drive: such calls run on DriveCalls, whose threads are made for waiting. So the
// kWorkers threads are never held but by work that ends as asked, and the stop waits
// kStopGrace for them, returning whether every thread has ended.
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

  // Pieces of work computing at once.
  static constexpr std::size_t kWorkers = 2;
  // How long the stop waits for every thread to return, so that a program whose work ends as
  // asked ends with every thread joined.
  static constexpr std::chrono::milliseconds kStopGrace{100};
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
  void run(Work work, std::stop_token wanted = {});

  // Whether every work given has run or been dropped and its task has run or been dropped.
  bool isIdle() const;
  // Drops the work not yet begun and waits for the work running now; the tasks of finished
  // work stay posted to the main loop (tests: nothing reaches the loop after this but those).
  void settle();
  // Asks the running work to stop, drops the work not begun and ends the workers, waiting for
  // them within kStopGrace; work given afterwards is dropped. Answers whether every thread has
  // ended and been joined: when not, some work is still running and the threads are left to it
  // (a program then ends without running its static destructors, which that work may still
  // use). Called from a worker (its own work), it asks and returns at once; a later call from
  // elsewhere waits for the threads. Only one call at a time waits; the others wait for it.
  bool stop();

  // Threads whose loop has not returned (kWorkers at most).
  std::size_t threadCount() const;
  // Waiting pieces of work looked over so far for work nobody wants (the cost of giving work).
  std::size_t waitingLookedOver() const;

 private:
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
  };
  struct Worker {
    BackgroundQueue* queue = nullptr;
    std::thread thread;
  };
  // The calls below that take a lock hold mutex_; those named ...Locked expect it held.
  static thread_local Worker* thisWorker_;

  void startWorkerLocked();
  void workerLoop(Worker& self);
  void runJob(Job job, std::stop_token stop);

  std::shared_ptr<Outstanding> outstanding_ = std::make_shared<Outstanding>();
  mutable std::mutex mutex_;
  std::mutex stopMutex_;  // held by the one stop that waits for the threads
  std::condition_variable wakeWorker_;
  std::condition_variable jobDone_;
  std::deque<Job> jobs_;          // guarded by mutex_
  // The work the workers run now, each asked to stop through its own source; guarded by mutex_.
  std::list<std::stop_source> running_;
  bool stopping_ = false;         // guarded by mutex_
  std::size_t idle_ = 0;          // threads not in work and not ended; guarded by mutex_
  std::size_t live_ = 0;          // threads whose loop has not returned; guarded by mutex_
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
