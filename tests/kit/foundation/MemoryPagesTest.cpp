#include "kit/foundation/MemoryPages.h"
#include "support/FreedBlocks.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// The thread sanitizer writes a record of each page of memory written, itself new memory: a
// fault a page whatever the program's own memory is.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define LANZHI_SANITIZER_WRITES_A_PAGE_A_PAGE 1
#endif
#endif

long faultsOfThisThread() {
  rusage usage{};
  ::getrusage(RUSAGE_THREAD, &usage);
  return usage.ru_minflt;
}

// New memory of `pages` pages, not yet written.
struct NewPages {
  explicit NewPages(std::size_t pages) : bytes(pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE))) {
    void* mapped = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    memory = mapped == MAP_FAILED ? nullptr : static_cast<std::uint8_t*>(mapped);
  }
  ~NewPages() {
    if (memory) ::munmap(memory, bytes);
  }
  NewPages(const NewPages&) = delete;
  NewPages& operator=(const NewPages&) = delete;

  std::size_t bytes;
  std::uint8_t* memory;
};

// Whether this kernel takes a range's pages in one call (Linux 5.14 on); before it, memory
// made ready is still sound, only not ready.
bool kernelTakesPagesInOneCall() {
  NewPages probe(1);
  return probe.memory && ::madvise(probe.memory, probe.bytes, 23 /* MADV_POPULATE_WRITE */) == 0;
}

// Memory made ready is written without a fault a page (its pages taken in one call), only its
// whole pages are, and what it held is kept.
TEST(MemoryPagesTest, PreparedPagesAreWrittenWithoutAFaultEachAndKeepTheirBytes) {
#ifdef LANZHI_SANITIZER_WRITES_A_PAGE_A_PAGE
  GTEST_SKIP() << "the sanitizer's own faults hide the program's";
#endif
  if (!kernelTakesPagesInOneCall()) GTEST_SKIP() << "this kernel cannot take a range's pages in one call";
  const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  constexpr std::size_t kPages = 256;
  const auto faultsWritingEachPage = [&](std::uint8_t* memory) {
    const long before = faultsOfThisThread();
    for (std::size_t at = 0; at < kPages * page; at += page) memory[at] = 7;
    return faultsOfThisThread() - before;
  };
  NewPages unprepared(kPages);
  ASSERT_TRUE(unprepared.memory);
  EXPECT_GE(faultsWritingEachPage(unprepared.memory), static_cast<long>(kPages)) << "a fault a new page";

  NewPages prepared(kPages);
  ASSERT_TRUE(prepared.memory);
  // From a byte into the first page to a byte into the last: the pages in between.
  kit::MemoryPages::prepare(prepared.memory + 1, (kPages - 1) * page);
  const long before = faultsOfThisThread();
  for (std::size_t at = page; at < (kPages - 1) * page; at += page) prepared.memory[at] = 9;
  // (Under the address sanitizer each eighth page's first write also reads a new page of its
  // record of the memory.)
  EXPECT_LT(faultsOfThisThread() - before, static_cast<long>(kPages / 4));
  // The first and the last page were left alone; a busy system may fault another page or two
  // (its own reclaim and migration), never the prepared ones again.
  const long faultsAfter = faultsWritingEachPage(prepared.memory);
  EXPECT_GE(faultsAfter, 2) << "the first and the last page were left alone";
  EXPECT_LT(faultsAfter, static_cast<long>(kPages / 4));

  unprepared.memory[5] = 42;
  kit::MemoryPages::prepare(unprepared.memory, kPages * page);
  EXPECT_EQ(unprepared.memory[5], 42);
  EXPECT_EQ(unprepared.memory[page], 7);
}

// Bytes shared with their memory given back: whole to every holder while any holds them; the
// last one's going gives the block's pages back to the system before it is freed, where the
// heap would keep them resident for the next blocks.
TEST(MemoryPagesTest, SharedBytesAreWholeWhileHeldAndGiveTheirPagesBackWithTheLastHolder) {
  if (!lz::test::FreedBlocks::available()) GTEST_SKIP() << "needs the sanitizers' allocation hooks";
  const std::size_t size = 2 * kit::MemoryPages::kGivenBackFrom + 100;
  std::string written(size, 'x');
  for (std::size_t at = 0; at < size; at += 4096) written[at] = static_cast<char>(at / 4096);
  lz::test::FreedBlocks freed(size, size + 64);
  auto first = kit::MemoryPages::shareGivingBack(std::string(written));
  auto second = first;
  first.reset();
  EXPECT_EQ(*second, written);
  EXPECT_EQ(freed.count(), 0u);
  second.reset();
  EXPECT_EQ(freed.count(), 1u);
  EXPECT_EQ(freed.residentPages(), 0u);
}

}  // namespace
