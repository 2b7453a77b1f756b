#pragma once
// Keeps every thread kit::DriveCalls may give a drive's calls busy (the ceiling's, those kept for
// the app's own writes, and the drive's room for a person's calls) with the app's own writes and a
// person's calls of the drive, until released, so that a test can show that a call given
// meanwhile on that drive waits for a thread, and so is not made on the main loop, while the loop
// turns. Declare it after the screen driver or test environment, which settle the calls as they
// go: it must be released first.
#include "kit/foundation/DriveCalls.h"
#include "support/HoldingGate.h"

#include <memory>

namespace lz::test {

class HeldCallThreads {
 public:
  static constexpr std::size_t kThreads = kit::DriveCalls::kMostHeld + kit::DriveCalls::kAskedReserve;

  // Returns once every thread of the drive holds.
  explicit HeldCallThreads(const kit::Drive& drive = kit::Drive::appData()) {
    for (std::size_t i = 0; i < kThreads; ++i) {
      const auto urgency = i < kit::DriveCalls::kMostHeld ? kit::DriveCalls::Urgency::Later : kit::DriveCalls::Urgency::Asked;
      kit::DriveCalls::shared().run(
          [gate = gate_](kit::DriveCalls::Call&) -> kit::RunLoop::Task {
            gate->hold();
            return nullptr;
          },
          {}, {drive, urgency, 0, false, true});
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
