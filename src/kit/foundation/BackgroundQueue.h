#pragma once
// Work that must not hold the main loop, such as decoding a picture file the user chose: it
// runs on a worker thread, and the task it answers comes back to the main loop, where the
// rest of the program lives. Work runs in the order it was given, on up to kWorkers threads
// at once; the threads start with the first work and end with the program, after finishing
// what they have begun. Work must capture only what it owns (paths, sizes, copies), and its
// task only weak references to what may be gone by the time it runs.
#include "kit/foundation/RunLoop.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace kit {

class BackgroundQueue {
 public:
  using Work = std::function<RunLoop::Task()>;

  static constexpr std::size_t kWorkers = 2;

  static BackgroundQueue& shared();

  BackgroundQueue();
  ~BackgroundQueue();
  BackgroundQueue(const BackgroundQueue&) = delete;
  BackgroundQueue& operator=(const BackgroundQueue&) = delete;

  // Runs `work` on a worker thread; the task it answers (if any) then runs on the main loop.
  void run(Work work);

  // Whether every work given has run and its task has run or been dropped with the loop's.
  bool isIdle() const;
  // Drops the work not yet begun and waits for the work running now; the tasks of finished
  // work stay posted to the main loop (tests: nothing reaches the loop after this but those).
  void settle();

 private:
  class Ticket;
  struct Job {
    Work work;
    std::shared_ptr<Ticket> ticket;
  };

  void startWorkers();
  void workerLoop();
  static void handBack(Job job);

  mutable std::mutex mutex_;
  std::condition_variable wakeWorker_;
  std::condition_variable jobDone_;
  std::deque<Job> jobs_;         // guarded by mutex_
  std::size_t running_ = 0;      // guarded by mutex_
  std::size_t outstanding_ = 0;  // guarded by mutex_: given and not yet back on the loop
  bool stopping_ = false;        // guarded by mutex_
  std::vector<std::thread> workers_;
};

}  // namespace kit
