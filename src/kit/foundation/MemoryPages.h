#pragma once
// Memory made ready before it is written. The first write to each page of new memory (or to a
// page a fork of this process shares) stops the program in the kernel; where that is dear (a
// virtual machine: some 14 us a page, a quarter of a second for 64 MB), the pages of a large
// buffer are better taken in one call: about 1 us a page, and the first touch of each then
// 5 us, well under half of the faults' cost.
#include <cstddef>

namespace kit {

class MemoryPages {
 public:
  // Makes the whole pages within `bytes` from `begin` present and writable, as a write to each
  // would (their contents unchanged). Nothing where the system cannot.
  static void prepare(void* begin, std::size_t bytes);

  // In the app: a freed block of 1 MB or more goes back to the system at once. Left to itself
  // glibc raises that bound to the largest block freed so far (up to 32 MB), so after one large
  // picture's buffers every block under that size stays in the heap once freed.
  static void giveBackLargeBlocks();
  // In a process of its own that only computes (a fork's child): large blocks come from the heap
  // and stay there once freed, so memory the process takes again and again is taken once.
  static void keepFreedMemory();
  // Then: the next `bytes` the process takes are made ready at once (see prepare).
  static void prepareHeap(std::size_t bytes);
};

}  // namespace kit
