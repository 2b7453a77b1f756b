#include "kit/foundation/DriveCalls.h"

namespace kit {

DriveCalls& DriveCalls::shared() {
  // The loop first, so that it outlives the threads, which post to it.
  RunLoop::main();
  static DriveCalls calls;
  return calls;
}

DriveCalls::DriveCalls()
    : WorkPool(Traits{kDriveShare, kMostHeld, kAskedReserve, true, 0, kDurableReserve}) {}

}  // namespace kit
