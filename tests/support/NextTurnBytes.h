#pragma once
// What the next call on a drive is asked to read in its turn (Call::turnBytes): what the drive's
// model, as its calls have measured it so far, gives a read of that urgency.
#include "kit/foundation/DriveCalls.h"
#include "kit/foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>

namespace lz::test {

inline std::size_t nextTurnBytes(kit::DriveCalls& calls, const kit::Drive& where,
                                 kit::DriveCalls::Urgency urgency = kit::DriveCalls::Urgency::Shown) {
  std::atomic<std::size_t> asked{0};
  bool done = false;
  calls.run(
      [&](kit::DriveCalls::Call& call) -> kit::RunLoop::Task {
        asked = call.turnBytes();
        return [&] { done = true; };
      },
      {}, {where, urgency});
  EXPECT_TRUE(kit::RunLoop::main().runUntil([&] { return done; }, 30));
  return asked.load();
}

}  // namespace lz::test
