// A file read within bounds: of bytes, of the progress it makes, and of what it holds while it
// waits.
#include "kit/foundation/Folders.h"
#include "kit/foundation/StalledReads.h"
#include "support/PictureFolder.h"

#include <gtest/gtest.h>

#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <fstream>
#include <stop_token>
#include <string>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define FOLDERS_TEST_SANITIZED 1
#endif
#endif
#if !defined(FOLDERS_TEST_SANITIZED) && (defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__))
#define FOLDERS_TEST_SANITIZED 1
#endif
#ifdef FOLDERS_TEST_SANITIZED
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

using kit::folders::FileRead;
using kit::StalledReads;
using namespace std::chrono_literals;

// The bytes the program has allocated and not freed.
std::size_t heapInUse() {
#ifdef FOLDERS_TEST_SANITIZED
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 info = ::mallinfo2();
  return info.uordblks + info.hblkhd;
#endif
}

std::string writtenFile(const lz::test::PictureFolder& scratch, const std::string& name, const std::string& bytes) {
  scratch.makeFolder();
  const std::string path = (scratch.path() / name).string();
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

// A file served at a pace of the test's own (each read() takes so long on the reads' clock):
// one that comes steadily is read however long it takes in all, one whose read waits past the
// limit for its bytes is too slow.
TEST(FoldersTest, AFileIsTooSlowOnlyWhenAReadWaitsTooLongForItsBytes) {
  lz::test::PictureFolder scratch;
  const std::string written(32 * kit::folders::kMostBytesARead, 'x');
  const std::string path = writtenFile(scratch, "large.bin", written);
  const struct {
    const char* what;
    std::chrono::milliseconds firstRead;
    std::chrono::milliseconds eachRead;
    FileRead outcome;
  } cases[] = {
      {"steady, 33 reads of 200 ms: 6.6 s in all", 200ms, 200ms, FileRead::Done},
      {"a slow start within the limit", kit::folders::kMostWaitForBytes - 100ms, 10ms, FileRead::Done},
      {"no byte for longer than the limit", kit::folders::kMostWaitForBytes + 1ms, 10ms, FileRead::TooSlow},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    int reads = 0;
    const StalledReads::ReadCallForTesting paced([&](int fd, void* into, std::size_t most) {
      StalledReads::ReadCallForTesting::advanceClock(reads++ == 0 ? c.firstRead : c.eachRead);
      return ::read(fd, into, most);
    });
    FileRead outcome = FileRead::Unreadable;
    const auto bytes = kit::folders::readBoundedFile(path, written.size(), outcome);
    EXPECT_EQ(outcome, c.outcome);
    EXPECT_EQ(bytes.has_value(), c.outcome == FileRead::Done);
    if (bytes) {
      EXPECT_EQ(*bytes, written);
    }
  }
}

// A stop asked for while the file comes ends its reading before the next read.
TEST(FoldersTest, AStopEndsTheReadingBetweenReads) {
  lz::test::PictureFolder scratch;
  const std::string path = writtenFile(scratch, "large.bin", std::string(8 * kit::folders::kMostBytesARead, 'x'));
  std::stop_source stop;
  int reads = 0;
  const StalledReads::ReadCallForTesting stoppedOnTheThird([&](int fd, void* into, std::size_t most) {
    if (++reads == 3) stop.request_stop();
    return ::read(fd, into, most);
  });
  FileRead outcome = FileRead::Unreadable;
  EXPECT_FALSE(kit::folders::readBoundedFile(path, 16 * kit::folders::kMostBytesARead, outcome, stop.get_token()));
  EXPECT_EQ(outcome, FileRead::Stopped);
  EXPECT_EQ(reads, 3);
}

// A read stuck at its first byte holds one read's worth, whatever the file claims; the whole
// file still comes in when the bytes do.
TEST(FoldersTest, AReadWaitingForItsFirstByteHoldsNoBufferOfTheClaimedSize) {
  lz::test::PictureFolder scratch;
  constexpr std::size_t kClaimed = 40u << 20;
  const std::string path = scratch.putSparse("claims.bin", kClaimed);
  std::size_t before = 0;
  long long heldAtFirstRead = 0;
  bool first = true;
  const StalledReads::ReadCallForTesting measured([&](int fd, void* into, std::size_t most) {
    if (first) heldAtFirstRead = static_cast<long long>(heapInUse()) - static_cast<long long>(before);
    first = false;
    return ::read(fd, into, most);
  });
  FileRead outcome = FileRead::Unreadable;
  before = heapInUse();
  const auto bytes = kit::folders::readBoundedFile(path, kClaimed, outcome);
  EXPECT_EQ(outcome, FileRead::Done);
  EXPECT_LE(heldAtFirstRead, static_cast<long long>(kit::folders::kMostBytesARead + (64u << 10)));
  ASSERT_TRUE(bytes);
  EXPECT_EQ(bytes->size(), kClaimed);
}

}  // namespace
