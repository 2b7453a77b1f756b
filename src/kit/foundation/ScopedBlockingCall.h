#pragma once
// Marks, for as long as it lives, that the code running may wait where it cannot look at its
// stop: a read of a file on a filesystem that may stall, a library call that cannot be
// interrupted. On a BackgroundQueue's worker, the worker then no longer counts among the
// queue's workers once the wait has lasted a little (BackgroundQueue::kBlockedDelay): another
// thread takes the waiting work, and is given back when the call returns. The queue's stop
// waits for a blocked worker as for any other, within its grace (BackgroundQueue::kStopGrace),
// and then leaves it to its call. Anywhere else it does nothing. Kept on the stack, around the
// call only; such marks may nest.
namespace kit {

class ScopedBlockingCall {
 public:
  ScopedBlockingCall();
  ~ScopedBlockingCall();
  ScopedBlockingCall(const ScopedBlockingCall&) = delete;
  ScopedBlockingCall& operator=(const ScopedBlockingCall&) = delete;

 private:
  bool onWorker_;
};

}  // namespace kit
