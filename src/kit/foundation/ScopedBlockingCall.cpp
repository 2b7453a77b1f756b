/*
 * Tells BackgroundQueue when a blocking call begins and, only if that answered true, when it ends.
 */
#include "kit/foundation/ScopedBlockingCall.h"

#include "kit/foundation/BackgroundQueue.h"

namespace kit {

ScopedBlockingCall::ScopedBlockingCall() : onWorker_(BackgroundQueue::blockingBegins()) {}

ScopedBlockingCall::~ScopedBlockingCall() {
  if (onWorker_) BackgroundQueue::blockingEnds();
}

}  // namespace kit
