#pragma once
// Keeps every worker thread of kit::BackgroundQueue busy until released, so that a test can
// show that work given meanwhile waits for a worker, and so is not done on the main loop,
// while the loop turns. Declare it after the screen driver or test environment, which settle
// the queue as they go: it must be released first.
#include "kit/foundation/BackgroundQueue.h"
#include "support/HoldingGate.h"

#include <cstddef>
#include <memory>

namespace lz::test {

class HeldWorkers {
 public:
  // Returns once every worker holds.
  HeldWorkers() {
    for (std::size_t i = 0; i < kit::BackgroundQueue::kWorkers; ++i) {
      kit::BackgroundQueue::shared().run([gate = gate_](const std::stop_token&) -> kit::RunLoop::Task {
        gate->hold();
        return nullptr;
      });
    }
    gate_->waitForHolding(kit::BackgroundQueue::kWorkers);
  }
  ~HeldWorkers() { release(); }
  HeldWorkers(const HeldWorkers&) = delete;
  HeldWorkers& operator=(const HeldWorkers&) = delete;

  void release() { gate_->release(); }

 private:
  std::shared_ptr<HoldingGate> gate_ = std::make_shared<HoldingGate>();
};

}  // namespace lz::test
