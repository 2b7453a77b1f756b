#pragma once
// Counts the heap blocks larger than a given size that one thread allocates, and those it
// frees, while a counter lives, through the sanitizers' allocation hooks: a test shows with it
// that a body of megabytes crosses the main loop without being copied there (a copy allocates
// a block of the body's size), or is let go elsewhere. The test build always runs under a
// sanitizer; elsewhere `available()` is false and a test skips.
//
//   LargeAllocations onTheLoop(body.size());  // counts on the calling thread from here
//   ...
//   EXPECT_EQ(onTheLoop.count(), 1u);
#include <pthread.h>

#include <atomic>
#include <cstddef>

#include "support/AllocatorHooks.h"

namespace lz::test {

class LargeAllocations {
 public:
  // Counts blocks of more than `bytes` allocated on the calling thread. One counter at a time.
  explicit LargeAllocations(std::size_t bytes) {
    installHooks();
    state().thread.store(::pthread_self());
    state().count.store(0);
    state().freed.store(0);
    state().moreThan.store(bytes);
  }
  ~LargeAllocations() { state().moreThan.store(kOff); }
  LargeAllocations(const LargeAllocations&) = delete;
  LargeAllocations& operator=(const LargeAllocations&) = delete;

  std::size_t count() const { return state().count.load(); }
  std::size_t freedCount() const { return state().freed.load(); }

  static bool available() { return kAllocatorHooks; }

 private:
  static constexpr std::size_t kOff = static_cast<std::size_t>(-1);

  struct State {
    std::atomic<std::size_t> moreThan{kOff};
    std::atomic<pthread_t> thread{};
    std::atomic<std::size_t> count{0};
    std::atomic<std::size_t> freed{0};
  };
  static State& state() {
    static State shared;
    return shared;
  }

#ifdef LZ_TEST_ALLOCATOR_HOOKS
  static void allocated(const volatile void*, std::size_t size) {
    State& s = state();
    if (size > s.moreThan.load(std::memory_order_relaxed) && ::pthread_equal(::pthread_self(), s.thread.load()) != 0) {
      s.count.fetch_add(1);
    }
  }
  static void freed(const volatile void* block) {
    State& s = state();
    const std::size_t moreThan = s.moreThan.load(std::memory_order_relaxed);
    if (block != nullptr && moreThan != kOff && ::pthread_equal(::pthread_self(), s.thread.load()) != 0 &&
        __sanitizer_get_allocated_size(block) > moreThan) {
      s.freed.fetch_add(1);
    }
  }
  static void installHooks() {
    static const bool installed = [] {
      state();  // made before any hook reads it
      __sanitizer_install_malloc_and_free_hooks(allocated, freed);
      return true;
    }();
    (void)installed;
  }
#else
  static void installHooks() {}
#endif
};

}  // namespace lz::test
