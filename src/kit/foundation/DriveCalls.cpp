#include "kit/foundation/DriveCalls.h"

namespace kit {

DriveCalls& DriveCalls::shared() {
  // The loop first, so that it outlives the threads, which post to it.
  RunLoop::main();
  static DriveCalls calls;
  return calls;
}

DriveCalls::DriveCalls()
    : WorkPool(Traits{.share = kDriveShare,
                      .mostHeld = kMostHeld,
                      .askedReserve = kAskedReserve,
                      .mayBlock = true,
                      .durableReserve = kDurableReserve}) {}

}  // namespace kit
