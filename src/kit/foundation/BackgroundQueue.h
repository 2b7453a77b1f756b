#pragma once
// Work that must not hold the main loop, such as decoding a picture file the user chose: it
// runs on a worker thread, and the task it answers comes back to the main loop, where the rest
// of the program lives. Work runs in the order it was given, kWorkers pieces at once, below the
// main loop's thread (kWorkerNiceness), so it never takes the loop's processor from it; the
// threads start with work, stay while the queue is idle (kKeptIdle of them: all), and end when
// the queue stops (at the latest with the program).
//
// Work is wanted only as long as its giver says (the token given with it, usually a
// WorkOwner's): work nobody wants any more is dropped before it begins, and work running is
// asked to stop through the token it is given, which also asks it to stop when the queue stops.
// Long work looks at its token often (a decoder at every row or scan) and ends early; the task
// of work asked to stop is dropped, and so is a task already posted whose giver let go before
// the loop reached it. Work captures only what it owns (paths, sizes, copies), and its task
// only weak references to what may be gone by the time it runs.
//
// Its work computes and never calls anything that can wait on a drive (DriveCalls does), so its
// threads are never held but by work that ends as asked. Both are a WorkPool.
#include "kit/foundation/WorkPool.h"

namespace kit {

class BackgroundQueue : public WorkPool {
 public:
  using Work = std::function<RunLoop::Task(const std::stop_token& stop)>;

  static constexpr std::size_t kWorkers = 2;
  static constexpr int kWorkerNiceness = 10;

  static BackgroundQueue& shared();

  BackgroundQueue();

  // Runs `work` on a worker thread while `wanted` is not asked to stop; the task it answers
  // (if any, and if it was not asked to stop) then runs on the main loop.
  void run(Work work, std::stop_token wanted = {});
};

}  // namespace kit
