#pragma once
// Memory made ready before it is written, and a large block's given back before it is freed.
// The first write to each page of new memory (or to a page a fork of this process shares) stops
// the program in the kernel; where that is dear (a virtual machine: some 14 us a page, a quarter
// of a second for 64 MB), the pages of a large buffer are better taken in one call: about 1 us a
// page, and the first touch of each then 5 us, well under half of the faults' cost.
#include <cstddef>
#include <memory>
#include <string>

namespace kit {

class MemoryPages {
 public:
  // Makes the whole pages within `bytes` from `begin` present and writable, as a write to each
  // would (their contents unchanged). Nothing where the system cannot.
  static void prepare(void* begin, std::size_t bytes);

  // A block of kGivenBackFrom bytes or more about to be freed: gives the whole pages within it
  // back to the system, their contents lost (a smaller block is left alone). The heap keeps a
  // freed block for the blocks after it, resident: glibc maps a block of its own only past a
  // bound it raises to the largest block freed so far, up to 32 MB. Given back first, the
  // block holds no memory until it is taken again.
  static constexpr std::size_t kGivenBackFrom = std::size_t{512} << 10;
  static void giveBack(void* begin, std::size_t bytes);
  // `bytes` shared until the last holder lets go, when they are given back (giveBack) and
  // freed: a file's bytes, held while they are decoded or written.
  static std::shared_ptr<const std::string> shareGivingBack(std::string bytes);
  // In a process of its own that only computes (a fork's child): large blocks come from the heap
  // and stay there once freed, so memory the process takes again and again is taken once.
  static void keepFreedMemory();
  // Then: the next `bytes` the process takes are made ready at once (see prepare).
  static void prepareHeap(std::size_t bytes);
};

}  // namespace kit
