#pragma once
// Marks, for as long as it lives, that the code running may wait where it cannot look at its
// stop: a read of a file on a filesystem that may stall, a library call that cannot be
// interrupted. On a BackgroundQueue's worker, the queue then lets another thread take its
// waiting work once the wait has lasted a little (BackgroundQueue::kBlockedDelay), and its
// stop does not wait for it. Anywhere else it does nothing. Kept on the stack, around the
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
