// Reads that stall are not multiplied: a read of a filesystem where one waits past the stall
// delay in its call does not begin, and reads go again once it returns.
#include "kit/foundation/Folders.h"
#include "kit/foundation/StalledReads.h"
#include "support/HeldFileRead.h"
#include "support/PictureFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <string>

namespace {

using kit::folders::FileRead;
using kit::StalledReads;

struct ReadOf {
  FileRead outcome = FileRead::Unreadable;
  std::optional<std::string> bytes;
};

ReadOf readOf(const std::string& path) {
  ReadOf read;
  read.bytes = kit::folders::readBoundedFile(path, 1u << 20, read.outcome);
  return read;
}

TEST(StalledReadsTest, AReadHeldPastTheDelayHoldsBackTheOtherReadsOfItsDeviceUntilItReturns) {
  lz::test::PictureFolder scratch;
  scratch.makeFolder();
  const auto put = [&](const std::string& name) {
    const std::string path = (scratch.path() / name).string();
    std::ofstream(path, std::ios::binary) << name;
    return path;
  };
  const std::string stuck = put("stuck.bin");
  const std::string other = put("other.bin");
  struct stat info {};
  ASSERT_EQ(::stat(other.c_str(), &info), 0);

  lz::test::HeldFileRead held;
  ReadOf stuckRead;
  held.holdIn([&] { stuckRead = readOf(stuck); });
  // A read that has not waited long yet holds nothing back.
  EXPECT_FALSE(StalledReads::shared().stalls(info.st_dev));
  EXPECT_EQ(readOf(other).outcome, FileRead::Done);

  lz::test::HeldFileRead::letItStall();
  EXPECT_TRUE(StalledReads::shared().stalls(info.st_dev));
  EXPECT_FALSE(StalledReads::shared().stalls(info.st_dev + 1));
  const ReadOf behind = readOf(other);
  EXPECT_EQ(behind.outcome, FileRead::BehindAStall);
  EXPECT_FALSE(behind.bytes);
  // Nothing of the stalled filesystem is opened either (an open there can wait as the read
  // does): a folder, which an open would show as no regular file, is turned away before it.
  EXPECT_EQ(readOf(scratch.path().string()).outcome, FileRead::BehindAStall);

  held.finish();
  EXPECT_EQ(stuckRead.outcome, FileRead::Done);
  EXPECT_EQ(stuckRead.bytes, "stuck.bin");
  EXPECT_FALSE(StalledReads::shared().stalls(info.st_dev));
  const ReadOf after = readOf(other);
  EXPECT_EQ(after.outcome, FileRead::Done);
  EXPECT_EQ(after.bytes, "other.bin");
}

}  // namespace
