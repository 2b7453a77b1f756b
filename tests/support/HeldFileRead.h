#pragma once
// Reads of files that wait in their calls, as on a filesystem that stopped answering, until
// the test releases them. HeldFileRead holds the first read made and lets every other go
// through; HeldFileReads holds the reads of some files, past some bytes.
#include "kit/foundation/DriveCalls.h"
#include "kit/foundation/Folders.h"
#include "support/CallsClock.h"
#include "support/ReadsInOrder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace lz::test {

class HeldFileRead {
 public:
  HeldFileRead()
      : hook_(readsInOrder([this](int fd, void* into, std::size_t most, off_t at, bool) {
          std::unique_lock lock(mutex_);
          if (!taken_) {
            taken_ = true;
            held_ = true;
            changed_.notify_all();
            changed_.wait(lock, [this] { return released_; });
          }
          lock.unlock();
          return ::pread(fd, into, most, at);
        })) {}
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
  // share, far short of a verdict of too slow (the calls' clock moved on, no time spent): on a
  // drive not yet measured, or a local one, a read stalls within half a second.
  static void letItStall() { CallsClock::advance(std::chrono::milliseconds(600)); }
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

namespace lz::test {

// Reads of some files that wait in their calls, as on a filesystem that stopped answering for
// those files, until the test releases them: while the object lives it stands in for the reads
// of files (folders::ReadCallForTesting). A read of a file whose path holds `part` waits once
// `allowed` bytes of it have been read (so a test sees how far it came); other reads go
// through. Every read from a file's start is counted, so a test can bound how often a file was
// read. A read made on the main thread is never held: it is counted apart, as a fault.
class HeldFileReads {
 public:
  explicit HeldFileReads(std::string part, std::uint64_t allowed = 0)
      : part_(std::move(part)),
        allowed_(allowed),
        mainThread_(std::this_thread::get_id()),
        hook_(readsInOrder([this](int fd, void* into, std::size_t most, off_t at, bool) { return read(fd, into, most, at); })) {}
  // Releases the reads it holds and waits for them to leave, so that a test that fails with reads
  // held still ends as a failure.
  ~HeldFileReads() {
    release();
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return held_ == 0; });
  }
  HeldFileReads(const HeldFileReads&) = delete;
  HeldFileReads& operator=(const HeldFileReads&) = delete;

  // Whether at least `count` reads wait now (a catch for reads that never come).
  bool waitForHeld(std::size_t count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(60), [&] { return held_ >= count; });
  }
  std::size_t heldNow() {
    const std::lock_guard lock(mutex_);
    return held_;
  }
  // Reads begun from the start of files whose path holds `part` (any file with "").
  std::size_t startsOf(const std::string& part) {
    const std::lock_guard lock(mutex_);
    std::size_t count = 0;
    for (const auto& path : starts_) count += path.find(part) != std::string::npos ? 1 : 0;
    return count;
  }
  // The files whose reads began from their start, in the order they began.
  std::vector<std::string> starts() {
    const std::lock_guard lock(mutex_);
    return starts_;
  }
  std::size_t readsOnTheMainThread() {
    const std::lock_guard lock(mutex_);
    return onMainThread_;
  }
  void release() {
    {
      const std::lock_guard lock(mutex_);
      released_ = true;
    }
    changed_.notify_all();
  }

 private:
  static std::string pathOf(int fd) {
    std::string link = "/proc/self/fd/" + std::to_string(fd);
    char target[4096];
    const ssize_t length = ::readlink(link.c_str(), target, sizeof target);
    return length > 0 ? std::string(target, static_cast<std::size_t>(length)) : std::string();
  }

  ssize_t read(int fd, void* into, std::size_t most, off_t at) {
    const std::string path = pathOf(fd);
    std::unique_lock lock(mutex_);
    if (at == 0) starts_.push_back(path);
    if (std::this_thread::get_id() == mainThread_) {
      ++onMainThread_;
    } else if (path.find(part_) != std::string::npos && static_cast<std::uint64_t>(at) >= allowed_ && !released_) {
      ++held_;
      changed_.notify_all();
      changed_.wait(lock, [this] { return released_; });
      --held_;
      changed_.notify_all();
    }
    lock.unlock();
    return ::pread(fd, into, most, at);
  }

  const std::string part_;
  const std::uint64_t allowed_;
  const std::thread::id mainThread_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::size_t held_ = 0;
  std::size_t onMainThread_ = 0;
  std::vector<std::string> starts_;
  bool released_ = false;
  kit::folders::ReadCallForTesting hook_;
};

}  // namespace lz::test
