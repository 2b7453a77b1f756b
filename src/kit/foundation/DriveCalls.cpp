#include "kit/foundation/DriveCalls.h"

namespace kit {

DriveCalls& DriveCalls::shared() {
  // The loop first, so that it outlives the threads, which post to it.
  RunLoop::main();
  static DriveCalls calls;
  return calls;
}

DriveCalls::DriveCalls()
    : WorkPool(Traits{.share = kDriveShare, .mostHeld = kDriveThreads, .askedReserve = kAskedReserve, .mayBlock = true}) {}

WorkPool::Handle DriveCalls::run(Step step, std::stop_token wanted, const Options& options, RunLoop::Task tooSlow,
                                 RunLoop::Task gone) {
  return start(std::move(step), {options.drive.key(), options.urgency, options.order, options.judged, options.durable},
               std::move(wanted), std::move(tooSlow), std::move(gone));
}

}  // namespace kit
