#pragma once
// Keeps every thread kit::DriveCalls may hold for calls that are not a person's busy (each on a
// drive of its own) until released, so that a test can show that a call given meanwhile waits
// for a thread, and so is not made on the main loop, while the loop turns. Declare it after the
// screen driver or test environment, which settle the calls as they go: it must be released
// first.
#include "kit/foundation/DriveCalls.h"
#include "support/HoldingGate.h"

#include <memory>
#include <string>

namespace lz::test {

class HeldCallThreads {
 public:
  // Returns once every thread holds.
  HeldCallThreads() {
    for (std::size_t i = 0; i < kit::DriveCalls::kMostHeld; ++i) {
      kit::DriveCalls::Options options;
      options.drive = "held " + std::to_string(i);
      kit::DriveCalls::shared().run(
          [gate = gate_](kit::DriveCalls::Call&) -> kit::RunLoop::Task {
            gate->hold();
            return nullptr;
          },
          {}, options);
    }
    gate_->waitForHolding(kit::DriveCalls::kMostHeld);
  }
  ~HeldCallThreads() { release(); }
  HeldCallThreads(const HeldCallThreads&) = delete;
  HeldCallThreads& operator=(const HeldCallThreads&) = delete;

  void release() { gate_->release(); }

 private:
  std::shared_ptr<HoldingGate> gate_ = std::make_shared<HoldingGate>();
};

}  // namespace lz::test
