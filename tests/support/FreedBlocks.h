#pragma once
// Watches the heap blocks of a given size range freed on any thread while a watch lives, through
// the sanitizers' allocation hooks: how many were freed, and how many of their whole pages were
// still resident as they were (memory the heap keeps once freed). The test build always runs
// under a sanitizer; elsewhere `available()` is false and a test skips.
//
//   FreedBlocks file(bytes.size(), bytes.size() + 64);
//   ...                                    // the file's bytes read, used and let go
//   EXPECT_EQ(file.residentPages(), 0u);
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "support/AllocatorHooks.h"

namespace lz::test {

class FreedBlocks {
 public:
  // Watches blocks of `least` to `most` bytes. One watch at a time.
  FreedBlocks(std::size_t least, std::size_t most) {
    installHooks();
    state().count.store(0);
    state().resident.store(0);
    state().most.store(most);
    state().least.store(least);
  }
  ~FreedBlocks() { state().least.store(kOff); }
  FreedBlocks(const FreedBlocks&) = delete;
  FreedBlocks& operator=(const FreedBlocks&) = delete;

  std::size_t count() const { return state().count.load(); }
  std::size_t residentPages() const { return state().resident.load(); }

  static bool available() { return kAllocatorHooks; }

  // The whole pages within `bytes` from `begin` resident now; none where nothing is mapped.
  static std::size_t residentPagesWithin(const volatile void* begin, std::size_t bytes) {
    static const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<std::uintptr_t>(begin);
    std::uintptr_t at = (start + page - 1) / page * page;
    const std::uintptr_t end = (start + bytes) / page * page;
    std::size_t resident = 0;
    unsigned char pages[256];  // no allocation: this runs within the allocator's hooks
    while (at < end) {
      const std::size_t count = std::min<std::size_t>(std::size(pages), (end - at) / page);
      if (::mincore(reinterpret_cast<void*>(at), count * page, pages) == 0) {
        for (std::size_t i = 0; i < count; ++i) resident += pages[i] & 1u;
      }
      at += count * page;
    }
    return resident;
  }

 private:
  static constexpr std::size_t kOff = static_cast<std::size_t>(-1);

  struct State {
    std::atomic<std::size_t> least{kOff};
    std::atomic<std::size_t> most{0};
    std::atomic<std::size_t> count{0};
    std::atomic<std::size_t> resident{0};
  };
  static State& state() {
    static State shared;
    return shared;
  }

#ifdef LZ_TEST_ALLOCATOR_HOOKS
  static void allocated(const volatile void*, std::size_t) {}
  static void freed(const volatile void* block) {
    State& s = state();
    const std::size_t least = s.least.load(std::memory_order_relaxed);
    if (block == nullptr || least == kOff) return;
    const std::size_t size = __sanitizer_get_allocated_size(block);
    if (size < least || size > s.most.load(std::memory_order_relaxed)) return;
    s.count.fetch_add(1);
    s.resident.fetch_add(residentPagesWithin(block, size));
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
