/*
 * Works on the whole pages inside a block through madvise, and tunes glibc's heap to hold on to
 * what is freed. The advice calls' results are ignored, so a refusal by the kernel goes
 * unreported. keepFreedMemory has to run before prepareHeap: under the default thresholds the free
 * could hand the prepared pages straight back to the system.
 */
#include "kit/foundation/MemoryPages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <utility>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

// A sanitizer's allocator is its own: the heap's settings below are glibc's.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define LANZHI_OWN_HEAP_ALLOCATOR 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define LANZHI_OWN_HEAP_ALLOCATOR 1
#endif

namespace kit {

namespace {

#ifndef MADV_POPULATE_WRITE
constexpr int MADV_POPULATE_WRITE = 23;  // Linux 5.14
#endif

struct WholePages {
  void* begin = nullptr;
  std::size_t bytes = 0;
};

// Rounds inward, since the pages at either edge may hold a neighbour's bytes, which MADV_DONTNEED
// would wipe. With 4096-byte pages, 10000 bytes from address 5000 give first 8192 and end 12288:
// one page. A block that covers no whole page gives zero bytes.
WholePages wholePagesWithin(void* begin, std::size_t bytes) {
  static const auto pageSize = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto start = reinterpret_cast<std::uintptr_t>(begin);
  const std::uintptr_t first = (start + pageSize - 1) / pageSize * pageSize;
  const std::uintptr_t end = (start + bytes) / pageSize * pageSize;
  if (end <= first) return {};
  return {reinterpret_cast<void*>(first), end - first};
}

}  // namespace

void MemoryPages::prepare(void* begin, std::size_t bytes) {
  const WholePages pages = wholePagesWithin(begin, bytes);
  if (pages.bytes > 0) ::madvise(pages.begin, pages.bytes, MADV_POPULATE_WRITE);
}

void MemoryPages::giveBack(void* begin, std::size_t bytes) {
  if (bytes < kGivenBackFrom) return;
  const WholePages pages = wholePagesWithin(begin, bytes);
  if (pages.bytes > 0) ::madvise(pages.begin, pages.bytes, MADV_DONTNEED);
}

std::shared_ptr<const std::string> MemoryPages::shareGivingBack(std::string bytes) {
  return std::shared_ptr<std::string>(new std::string(std::move(bytes)), [](std::string* held) {
    // Must come before the delete: afterwards the heap may have handed the buffer to someone else.
    giveBack(held->data(), held->size());
    delete held;
  });
}

void MemoryPages::keepFreedMemory() {
#if defined(__GLIBC__) && !defined(LANZHI_OWN_HEAP_ALLOCATOR)
  ::mallopt(M_MMAP_THRESHOLD, 32 << 20);  // the largest glibc allows
  ::mallopt(M_TRIM_THRESHOLD, 1 << 30);
#endif
}

void MemoryPages::prepareHeap(std::size_t bytes) {
#if defined(__GLIBC__) && !defined(LANZHI_OWN_HEAP_ALLOCATOR)
  // Taken from the heap's top and given back to it, where the next blocks are taken from.
  if (void* block = std::malloc(bytes)) {
    prepare(block, bytes);
    std::free(block);
  }
#else
  (void)bytes;
#endif
}

}  // namespace kit
