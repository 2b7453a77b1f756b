#pragma once
// A read of a file that waits in its call, as on a filesystem that stopped answering, until
// the test releases it: while the object lives it stands in for the reads of files
// (folders::ReadCallForTesting), holding the first read made and letting every other go through.
#include "kit/foundation/DriveCalls.h"
#include "kit/foundation/Folders.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace lz::test {

class HeldFileRead {
 public:
  HeldFileRead()
      : hook_([this](int fd, void* into, std::size_t most) {
          std::unique_lock lock(mutex_);
          if (!taken_) {
            taken_ = true;
            held_ = true;
            changed_.notify_all();
            changed_.wait(lock, [this] { return released_; });
          }
          lock.unlock();
          return ::read(fd, into, most);
        }) {}
  ~HeldFileRead() {
    release();
    if (thread_.joinable()) thread_.join();
  }
  HeldFileRead(const HeldFileRead&) = delete;
  HeldFileRead& operator=(const HeldFileRead&) = delete;

  // Runs `work` on a thread of its own and returns once its first read waits in its call.
  void holdIn(std::function<void()> work) {
    thread_ = std::thread(std::move(work));
    std::unique_lock lock(mutex_);
    // Only a catch for a read that never comes.
    ASSERT_TRUE(changed_.wait_for(lock, std::chrono::seconds(60), [this] { return held_; }));
  }
  // The held read has made no progress for long enough to stop counting against its drive's
  // share (the calls' clock moved on, no time spent).
  static void letItStall() {
    kit::DriveCalls::advanceClockForTesting(kit::DriveCalls::kNoProgressAfter + std::chrono::milliseconds(1));
  }
  // Whether a read is held now.
  bool isHeld() {
    const std::lock_guard lock(mutex_);
    return held_ && !released_;
  }
  // Lets the held read go on.
  void release() {
    {
      const std::lock_guard lock(mutex_);
      released_ = true;
    }
    changed_.notify_all();
  }
  // Lets it go on and waits for the work to end.
  void finish() {
    release();
    if (thread_.joinable()) thread_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool taken_ = false;
  bool held_ = false;
  bool released_ = false;
  kit::folders::ReadCallForTesting hook_;
  std::thread thread_;
};

}  // namespace lz::test
