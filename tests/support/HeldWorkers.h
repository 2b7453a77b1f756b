#pragma once
// Keeps every worker thread of kit::BackgroundQueue busy until released, so that a test can
// show that work given meanwhile waits for a worker, and so is not done on the main loop,
// while the loop turns. Declare it after the screen driver or test environment, which settle
// the queue as they go: it must be released first.
#include "kit/foundation/BackgroundQueue.h"

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>

namespace lz::test {

class HeldWorkers {
 public:
  // Returns once every worker holds.
  HeldWorkers() : state_(std::make_shared<State>()) {
    for (std::size_t i = 0; i < kit::BackgroundQueue::kWorkers; ++i) {
      kit::BackgroundQueue::shared().run([state = state_](const std::stop_token&) -> kit::RunLoop::Task {
        std::unique_lock<std::mutex> lock(state->mutex);
        ++state->holding;
        state->changed.notify_all();
        state->changed.wait(lock, [&] { return state->released; });
        return nullptr;
      });
    }
    std::unique_lock<std::mutex> lock(state_->mutex);
    state_->changed.wait(lock, [&] { return state_->holding == kit::BackgroundQueue::kWorkers; });
  }
  ~HeldWorkers() { release(); }
  HeldWorkers(const HeldWorkers&) = delete;
  HeldWorkers& operator=(const HeldWorkers&) = delete;

  void release() {
    {
      std::lock_guard<std::mutex> lock(state_->mutex);
      state_->released = true;
    }
    state_->changed.notify_all();
  }

 private:
  struct State {
    std::mutex mutex;
    std::condition_variable changed;
    std::size_t holding = 0;
    bool released = false;
  };
  std::shared_ptr<State> state_;
};

}  // namespace lz::test
