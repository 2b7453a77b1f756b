#pragma once
// Keeps every thread kit::DriveCalls may hold busy (those kept for a person's calls and for the
// app's own writes included) with a person's calls of a drive, until released, so that a test can
// show that a call given meanwhile on that drive waits for a thread, and so is not made on the
// main loop, while the loop turns. Declare it after the screen
// driver or test environment, which settle the calls as they go: it must be released first.
#include "kit/foundation/DriveCalls.h"
#include "support/HoldingGate.h"

#include <memory>

namespace lz::test {

class HeldCallThreads {
 public:
  static constexpr std::size_t kThreads = kit::DriveCalls::kMostHeld;

  // Returns once every thread of the drive holds.
  explicit HeldCallThreads(const kit::Drive& drive = kit::Drive::appData()) {
    for (std::size_t i = 0; i < kThreads; ++i) {
      kit::DriveCalls::shared().run(
          [gate = gate_](kit::DriveCalls::Call&) -> kit::RunLoop::Task {
            gate->hold();
            return nullptr;
          },
          {}, {drive, kit::DriveCalls::Urgency::Asked, 0, false, true});
    }
    gate_->waitForHolding(kThreads);
  }
  ~HeldCallThreads() { release(); }
  HeldCallThreads(const HeldCallThreads&) = delete;
  HeldCallThreads& operator=(const HeldCallThreads&) = delete;

  void release() { gate_->release(); }

 private:
  std::shared_ptr<HoldingGate> gate_ = std::make_shared<HoldingGate>();
};

}  // namespace lz::test
