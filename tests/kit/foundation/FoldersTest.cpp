// A file read within bounds: of bytes, of the progress it makes, and of what it holds while it
// waits.
#include "kit/foundation/Drive.h"
#include "kit/foundation/Folders.h"
#include "support/PictureFolder.h"
#include "support/ReadsInOrder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stop_token>
#include <string>
#include <vector>

namespace {

using kit::folders::FileRead;
using kit::folders::ReadCallForTesting;

// The memory the process holds resident: what a buffer costs once its pages are written,
// wherever it lies (the heap, a mapping of its own).
std::size_t residentBytes() {
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0;
  std::size_t resident = 0;
  statm >> pages >> resident;
  return resident * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

std::string writtenFile(const lz::test::PictureFolder& scratch, const std::string& name, const std::string& bytes) {
  scratch.makeFolder();
  const std::string path = (scratch.path() / name).string();
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

// What a read finds says what went wrong: a name that opens nothing is told apart from a file
// whose read fails, which is told apart from what is no regular file.
TEST(FoldersTest, AReadSaysWhetherTheFileCouldNotBeOpenedOrNotBeRead) {
  lz::test::PictureFolder scratch;
  const std::string file = writtenFile(scratch, "photo.bin", "bytes");
  const struct {
    const char* what;
    std::string path;
    bool readFails;
    FileRead outcome;
  } cases[] = {
      {"missing", (scratch.path() / "missing.bin").string(), false, FileRead::CannotOpen},
      {"a folder", scratch.path().string(), false, FileRead::NotARegularFile},
      {"a read that fails", file, true, FileRead::Unreadable},
      {"sound", file, false, FileRead::Done},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ReadCallForTesting reads(lz::test::readsInOrder([&](int fd, void* into, std::size_t most, off_t at, bool) -> ssize_t {
      if (!c.readFails) return ::pread(fd, into, most, at);
      errno = EIO;
      return -1;
    }));
    kit::DriveCalls::Call call;
    kit::folders::BoundedRead read(c.path, 1024);
    const auto bytes = read.readWhole(call);
    EXPECT_EQ(read.outcome(), c.outcome);
    EXPECT_EQ(bytes.has_value(), c.outcome == FileRead::Done);
  }
}

// A file read in an open folder is that folder's own: a link by its name leads nowhere.
TEST(FoldersTest, AFileReadInAnOpenFolderFollowsNoLink) {
  lz::test::PictureFolder scratch;
  const std::string file = writtenFile(scratch, "picture", "bytes");
  std::filesystem::create_symlink(file, scratch.path() / "link");
  const kit::folders::Descriptor folder(::open(scratch.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  ASSERT_TRUE(folder.valid());
  kit::DriveCalls::Call call;
  const auto picture = kit::folders::BoundedRead(folder.get(), "picture", 1024).readWhole(call);
  ASSERT_TRUE(picture);
  EXPECT_EQ(std::string_view(*picture), "bytes");
  kit::folders::BoundedRead link(folder.get(), "link", 1024);
  EXPECT_FALSE(link.readWhole(call));
  EXPECT_EQ(link.outcome(), FileRead::CannotOpen);
}

// FUSE filesystems are told by the kernel's list of mounts, by the device's numbers.
TEST(FoldersTest, AFuseDeviceIsToldByTheListOfMounts) {
  const std::string mountinfo =
      "21 27 0:20 / /proc rw,relatime - proc proc rw\n"
      "47 27 0:42 / /media/drive rw,nosuid shared:7 - fuse.rclone remote: rw,user_id=0\n"
      "48 27 0:43 / /mnt/slow rw,relatime - fuse Slow rw\n"
      "49 27 8:1 / /data rw - ext4 /dev/sda1 rw\n"
      "50 27 0:44 / /mnt/a\040b rw - fuseblk /dev/sdb1 rw\n"
      "51 27 0:45 / /var/lib/x rw - overlay overlay rw,lowerdir=/fuse.x\n"
      "truncated 0:46";
  const struct {
    unsigned major;
    unsigned minor;
    bool fuse;
  } cases[] = {{0, 20, false}, {0, 42, true}, {0, 43, true}, {8, 1, false}, {0, 44, true}, {0, 45, false},
               {0, 46, false}, {0, 99, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.major) + ":" + std::to_string(c.minor));
    EXPECT_EQ(kit::isFuseDevice(makedev(c.major, c.minor), mountinfo), c.fuse);
  }
}

// Each read's bytes are told to the call as they come, and the file's size once it is known:
// what a person sees of a slow file, and what its pace is judged on. A file's first read asks no
// more than the kernel's read-ahead, the next ones what the call's turn gives, and the read that
// brings the file to its size is its last: no read more to find its end.
TEST(FoldersTest, TheCallHearsOfEveryReadsBytesAndTheFilesSize) {
  lz::test::PictureFolder scratch;
  constexpr std::uint64_t first = kit::folders::BoundedRead::kPlainRead;
  const std::string written(3 * first + 5, 'x');
  const std::string path = writtenFile(scratch, "large.bin", written);
  std::vector<std::uint64_t> toldAtEachRead;
  kit::DriveCalls::Call call;
  const ReadCallForTesting reads(lz::test::readsInOrder([&](int fd, void* into, std::size_t most, off_t at, bool) {
    toldAtEachRead.push_back(call.progress().bytes.load());
    EXPECT_EQ(call.progress().expected.load(), static_cast<std::int64_t>(written.size()));
    return ::pread(fd, into, most, at);
  }));
  ASSERT_TRUE(kit::folders::BoundedRead(path, written.size()).readWhole(call));
  EXPECT_EQ(toldAtEachRead, (std::vector<std::uint64_t>{0, first}));
  EXPECT_EQ(call.progress().bytes.load(), written.size());
}

// A FUSE drive gets a read in requests of the pages it lands in, one request holding
// kDirectRequest: a piece that straddled one page more would be sent as two requests, one after
// the other, each paying the drive's wait. So no piece lands on more pages than one request holds,
// however the file's bytes lie in memory and wherever its end falls.
TEST(FoldersTest, NoPieceOfAFuseFilesReadLandsOnMorePagesThanOneRequestHolds) {
  lz::test::PictureFolder scratch;
  constexpr std::size_t kRequest = kit::folders::BoundedRead::kDirectRequest;
  std::vector<std::string> straddling;
  const ReadCallForTesting fuse(
      [&](int fd, std::span<kit::folders::ReadPiece> pieces, bool) {
        for (auto& piece : pieces) {
          if (reinterpret_cast<std::uintptr_t>(piece.into) % 4096 + piece.most > kRequest) {
            straddling.push_back(std::to_string(piece.at) + "+" + std::to_string(piece.most));
          }
          piece.got = ::pread(fd, piece.into, piece.most, piece.at);
        }
      },
      true);
  for (std::size_t size = kRequest - 8192; size <= 3 * kRequest + 8192; size += 1000) {
    const std::string path = writtenFile(scratch, "f" + std::to_string(size) + ".bin", std::string(size, 'x'));
    kit::DriveCalls::Call call;
    const auto bytes = kit::folders::BoundedRead(path, 1u << 20).readWhole(call);
    ASSERT_TRUE(bytes) << size;
    EXPECT_EQ(bytes->size(), size);
  }
  EXPECT_TRUE(straddling.empty()) << straddling.size() << " pieces, the first " << straddling.front();
}

// A stop asked for while the file comes ends its reading before the next read.
TEST(FoldersTest, AStopEndsTheReadingBetweenReads) {
  lz::test::PictureFolder scratch;
  const std::string path = writtenFile(scratch, "large.bin", std::string(16 * kit::folders::BoundedRead::kPlainRead, 'x'));
  std::stop_source stop;
  int reads = 0;
  const ReadCallForTesting stoppedOnTheSecond(lz::test::readsInOrder([&](int fd, void* into, std::size_t most, off_t at, bool) {
    if (++reads == 2) stop.request_stop();
    return ::pread(fd, into, most, at);
  }));
  kit::DriveCalls::Call call(stop.get_token());
  kit::folders::BoundedRead read(path, 32 * kit::folders::BoundedRead::kPlainRead);
  EXPECT_FALSE(read.readWhole(call));
  EXPECT_EQ(read.outcome(), FileRead::Stopped);
  EXPECT_EQ(reads, 2);
}

// A read stuck at its first byte holds its first ask, whatever the file claims; the whole file
// still comes in when the bytes do.
TEST(FoldersTest, AReadWaitingForItsFirstByteHoldsNoBufferOfTheClaimedSize) {
  lz::test::PictureFolder scratch;
  constexpr std::size_t kClaimed = 40u << 20;
  const std::string path = scratch.putSparse("claims.bin", kClaimed);
  std::size_t before = 0;
  long long heldAtFirstRead = 0;
  bool first = true;
  const ReadCallForTesting measured(lz::test::readsInOrder([&](int fd, void* into, std::size_t most, off_t at, bool) {
    if (first) heldAtFirstRead = static_cast<long long>(residentBytes()) - static_cast<long long>(before);
    first = false;
    return ::pread(fd, into, most, at);
  }));
  kit::DriveCalls::Call call;
  kit::folders::BoundedRead read(path, kClaimed);
  before = residentBytes();
  const auto bytes = read.readWhole(call);
  EXPECT_EQ(read.outcome(), FileRead::Done);
  EXPECT_LE(heldAtFirstRead, static_cast<long long>(4u << 20)) << "of 40 MB claimed";
  ASSERT_TRUE(bytes);
  EXPECT_EQ(bytes->size(), kClaimed);
}

// A file's bytes lie in room made once at its size: the read that finds the end moves them into
// no larger room (which would leave the first in the heap, and hold twice the file). A file
// that grew since its size was told is read whole all the same.
TEST(FoldersTest, AFilesBytesLieInRoomMadeOnceAtItsSize) {
  lz::test::PictureFolder scratch;
  const std::string written(3 * kit::folders::BoundedRead::kPlainRead + 5, 'x');
  const std::string path = writtenFile(scratch, "large.bin", written);
  {
    kit::DriveCalls::Call call;
    const auto bytes = kit::folders::BoundedRead(path, 1u << 20).readWhole(call);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, written);
    EXPECT_LE(bytes->capacity(), written.size() + 1);
  }
  const std::string grown = written + std::string(kit::folders::BoundedRead::kPlainRead, 'y');
  std::size_t served = 0;
  const ReadCallForTesting growing(lz::test::readsInOrder([&](int, void* into, std::size_t most, off_t, bool) {
    const std::size_t count = std::min(most, grown.size() - served);
    std::copy_n(grown.data() + served, count, static_cast<char*>(into));
    served += count;
    return static_cast<ssize_t>(count);
  }));
  kit::DriveCalls::Call call;
  const auto bytes = kit::folders::BoundedRead(path, 1u << 20).readWhole(call);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(*bytes, grown);
}

}  // namespace
