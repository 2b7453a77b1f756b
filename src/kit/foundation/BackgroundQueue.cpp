#include "kit/foundation/BackgroundQueue.h"

namespace kit {

BackgroundQueue& BackgroundQueue::shared() {
  // The loop first, so that it outlives the queue's workers, which post to it.
  RunLoop::main();
  static BackgroundQueue queue;
  return queue;
}

BackgroundQueue::BackgroundQueue()
    : WorkPool(Traits{.share = kWorkers, .mostHeld = kWorkers, .niceness = kWorkerNiceness}) {}

void BackgroundQueue::run(Work work, std::stop_token wanted) {
  WorkPool::run([work = std::move(work)](Call& call) -> std::optional<RunLoop::Task> { return work(call.stop()); },
                std::move(wanted), {});
}

}  // namespace kit
