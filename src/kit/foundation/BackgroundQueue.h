#pragma once
// Work that must not hold the main loop, such as decoding a picture file the user chose: it
// runs on a worker thread, and the task it answers comes back to the main loop, where the
// rest of the program lives. Work runs in the order it was given, on up to kWorkers threads
// at once, below the main loop's thread (kWorkerNiceness), so it never takes the loop's
// processor from it; the threads start with the first work and end when the queue stops (at
// the latest with the program).
//
// Work is wanted only as long as its giver says (the token given with it, usually a
// WorkOwner's): work nobody wants any more is dropped before it begins, and work running is
// asked to stop through the token it is given, which also asks it to stop when the queue
// stops. Long work looks at its token often (a decoder at every row or scan) and ends early;
// the task of work asked to stop is dropped, and so is a task already posted whose giver let
// go before the loop reached it. Work captures only what it owns (paths, sizes,
// copies), and its task only weak references to what may be gone by the time it runs.
#include "kit/foundation/RunLoop.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

namespace kit {

class BackgroundQueue {
 public:
  using Work = std::function<RunLoop::Task(const std::stop_token& stop)>;

  static constexpr std::size_t kWorkers = 2;
  // How far below the threads that start them the workers run (a niceness, as `nice` takes).
  static constexpr int kWorkerNiceness = 10;

  static BackgroundQueue& shared();

  BackgroundQueue();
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
  // Asks the running work to stop, drops the rest and ends the workers once the running work
  // has returned; work given afterwards is dropped. Called from a worker (its own work), it
  // waits for the others, and the calling worker ends once its work returns. The program stops its queue on the way out,
  // so that leaving never waits for a decode nobody will see.
  void stop();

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

  void startWorkers();
  void workerLoop();
  void runJob(Job job, std::stop_token stop);

  std::shared_ptr<Outstanding> outstanding_ = std::make_shared<Outstanding>();
  mutable std::mutex mutex_;
  std::condition_variable wakeWorker_;
  std::condition_variable jobDone_;
  std::deque<Job> jobs_;          // guarded by mutex_
  // The work the workers run now, each asked to stop through its own source; guarded by mutex_.
  std::list<std::stop_source> running_;
  bool stopping_ = false;         // guarded by mutex_
  // Waiting work is looked over for work nobody wants at each run while fewer than
  // kLeastSweep wait, else once it reaches sweepAt_; guarded by mutex_.
  static constexpr std::size_t kLeastSweep = 64;
  std::size_t sweepAt_ = kLeastSweep;
  std::vector<std::thread> workers_;
};

}  // namespace kit
