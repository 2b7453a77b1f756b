// A real FUSE drive (the shared drive tool, mounted for the test): its files are read past the
// page cache, each read reaching the drive as the program asked it, and a link into it names it.
#include "kit/foundation/DriveCalls.h"
#include "kit/foundation/Folders.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/UserDefaults.h"
#include "support/CallsClock.h"
#include "support/EnvironmentVariable.h"
#include "support/MountedFuseDrive.h"
#include "support/NextTurnBytes.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using OffsetAndBytes = std::pair<std::uint64_t, std::uint64_t>;

// A file read through a bounded read in its turns on the drive calls, and what each read got.
struct ReadInTurns {
  explicit ReadInTurns(std::string path, std::uintmax_t maxBytes) : read(std::move(path), maxBytes) {}
  kit::folders::BoundedRead read;
  std::vector<OffsetAndBytes> reads;  // where each read of the file began, and the bytes it got
  bool done = false;
};

// Bytes that differ from one offset to the next, so a read from the wrong place shows.
std::string countingBytes(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xff);
  return bytes;
}

kit::Drive driveOf(const std::filesystem::path& path) {
  struct stat status {};
  EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
  return kit::Drive::ofDevice(status.st_dev);
}

// Reads the file at `path` whole in its turns on the drive calls, at `urgency`.
std::shared_ptr<ReadInTurns> readInTurns(const std::filesystem::path& path, kit::DriveCalls::Urgency urgency) {
  // Shared with the turns, which may outlive a failed assertion.
  auto reading = std::make_shared<ReadInTurns>(path.string(), 1 << 20);
  kit::DriveCalls::shared().run(
      [reading](kit::DriveCalls::Call& call) -> std::optional<kit::RunLoop::Task> {
        const std::uint64_t before = call.progress().bytes.load();
        const bool over = reading->read.step(call);
        const std::uint64_t after = call.progress().bytes.load();
        if (after > before) reading->reads.emplace_back(before, after - before);
        if (!over) return std::nullopt;
        return [reading] { reading->done = true; };
      },
      {}, {driveOf(path), urgency});
  EXPECT_TRUE(kit::RunLoop::main().runUntil([reading] { return reading->done; }, 30));
  return reading;
}

// Read through the page cache, the drive would be asked for whole pages ahead of what the program
// asked (readahead), and the file's pages would stay locked while a read of them waits on the
// drive: each turn's bytes go to the drive itself, as requests no smaller than the kernel's own
// but a turn's last (a piece whose buffer straddles a page more would cost the drive's wait
// twice), no byte asked twice.
TEST(FuseDriveTest, AFileOfAFuseDriveIsReadPastThePageCacheEachTurnAsTheProgramAsksIt) {
  lz::test::CallsClock::reset();
  lz::test::MountedFuseDrive drive;
  SKIP_WITHOUT_A_FUSE_MOUNT(drive);
  const std::string bytes = countingBytes(400000);  // read in several requests
  drive.put("photo.jpg", bytes);
  const std::filesystem::path path = drive.mount() / "photo.jpg";

  const auto reading = readInTurns(path, kit::DriveCalls::Urgency::Shown);
  ASSERT_TRUE(reading->done);
  ASSERT_EQ(reading->read.outcome(), kit::folders::FileRead::Done);
  EXPECT_EQ(std::string_view(reading->read.takeBytes()), bytes);
  ASSERT_GE(reading->reads.size(), 2u);

  std::vector<OffsetAndBytes> reached;
  for (const auto& read : drive.reads()) {
    if (read.path == "/photo.jpg" && read.given > 0) reached.emplace_back(read.offset, read.given);
  }
  std::sort(reached.begin(), reached.end());
  std::size_t next = 0;
  for (const auto& [offset, got] : reading->reads) {
    SCOPED_TRACE("the turn from " + std::to_string(offset));
    std::uint64_t at = offset;
    for (; next < reached.size() && reached[next].first < offset + got; ++next) {
      EXPECT_EQ(reached[next].first, at) << "each byte of the turn asked once";
      at += reached[next].second;
      if (at < offset + got) {
        EXPECT_GT(reached[next].second, kit::folders::BoundedRead::kPlainRead - 4096) << "as large as the kernel's own read";
      }
    }
    EXPECT_EQ(at, offset + got);
  }
  EXPECT_EQ(next, reached.size()) << "nothing asked beyond the turns";
}

// The waits a read of the drive paid one after another: reads that came before any read of their
// round was answered wait beside it; one that came after starts the next round.
int waitsInTurn(std::vector<lz::test::MountedFuseDrive::Read> reads) {
  std::sort(reads.begin(), reads.end(), [](const auto& a, const auto& b) { return a.came < b.came; });
  int rounds = 0;
  double firstAnswer = -1;
  for (const auto& read : reads) {
    if (rounds == 0 || read.came >= firstAnswer) {
      ++rounds;
      firstAnswer = read.answered;
    } else {
      firstAnswer = std::min(firstAnswer, read.answered);
    }
  }
  return rounds;
}

// A person's read goes through the page cache as the plain way does, telling the kernel the file
// is read from start to end (its read-ahead twice as far), and asks the plain way's read first on
// a drive not yet known: a file of four of the kernel's requests costs two of the drive's waits,
// as `cat` of it does, not three.
TEST(FuseDriveTest, APersonsReadOfAFileOfFourRequestsPaysTheDrivesWaitTwice) {
  lz::test::CallsClock::reset();
  kit::DriveCalls::shared().settle();  // nothing known of the drives: a mount's number may be an earlier one's
  lz::test::MountedFuseDrive drive({"--wait", "1"});
  SKIP_WITHOUT_A_FUSE_MOUNT(drive);
  const std::string bytes = countingBytes(500000);
  drive.put("photo.jpg", bytes);

  const auto reading = readInTurns(drive.mount() / "photo.jpg", kit::DriveCalls::Urgency::Asked);
  ASSERT_TRUE(reading->done);
  ASSERT_EQ(reading->read.outcome(), kit::folders::FileRead::Done);
  EXPECT_EQ(std::string_view(reading->read.takeBytes()), bytes);
  const auto reads = drive.reads();
  EXPECT_EQ(reads.size(), 4u);
  EXPECT_EQ(waitsInTurn(reads), 2);
}

// A direct read's requests go to the drive one after another, each paying its wait: a turn asks
// its requests at once, so a file of four requests read in turns of a megabyte pays two of the
// drive's waits, its first read (no more than one request) and the rest together, where one
// request at a time paid four.
TEST(FuseDriveTest, ATurnsRequestsGoToTheDriveAtOnce) {
  lz::test::MountedFuseDrive drive({"--wait", "0.5"});
  SKIP_WITHOUT_A_FUSE_MOUNT(drive);
  const std::string bytes = countingBytes(500000);
  drive.put("photo.jpg", bytes);

  kit::DriveCalls::Call turnsOfAMegabyte;
  kit::folders::BoundedRead read((drive.mount() / "photo.jpg").string(), 1 << 20);
  const auto got = read.readWhole(turnsOfAMegabyte);
  ASSERT_EQ(read.outcome(), kit::folders::FileRead::Done);
  EXPECT_EQ(std::string_view(*got), bytes);
  EXPECT_EQ(waitsInTurn(drive.reads()), 2);
}

// Through the page cache a read may find its bytes there already, brought by the kernel's
// read-ahead: its time says nothing of the drive, which a person's read leaves unmeasured (taken
// for a fast one, the drive's next turns would each ask a whole file at once). A read past the
// cache measures it.
TEST(FuseDriveTest, OnlyReadsPastThePageCacheMeasureTheDrive) {
  lz::test::CallsClock::reset();
  kit::DriveCalls::shared().settle();
  lz::test::MountedFuseDrive drive;
  SKIP_WITHOUT_A_FUSE_MOUNT(drive);
  drive.put("photo.jpg", countingBytes(500000));
  const std::filesystem::path path = drive.mount() / "photo.jpg";

  const auto nextTurnBytes = [&] { return lz::test::nextTurnBytes(kit::DriveCalls::shared(), driveOf(path)); };
  ASSERT_TRUE(readInTurns(path, kit::DriveCalls::Urgency::Asked)->done);
  EXPECT_EQ(nextTurnBytes(), kit::DriveModel::kLeastRead) << "nothing known after a person's read";
  ASSERT_TRUE(readInTurns(path, kit::DriveCalls::Urgency::Shown)->done);
  EXPECT_GT(nextTurnBytes(), kit::DriveModel::kLeastRead) << "measured by reads past the cache";
}

// A folder given as a link into the FUSE drive (the app's data folder here) is on the FUSE drive,
// as its files are, not on the drive the link lies on.
TEST(FuseDriveTest, ALinkIntoAFuseDriveNamesTheFuseDrive) {
  lz::test::MountedFuseDrive drive;
  SKIP_WITHOUT_A_FUSE_MOUNT(drive);
  drive.put("defaults.json", "{}");
  const kit::Drive fuse = driveOf(drive.mount() / "defaults.json");
  const auto link = drive.root() / "data";
  std::filesystem::create_directory_symlink(drive.mount(), link);
  ASSERT_NE(driveOf(drive.root()), fuse);
  EXPECT_EQ(kit::Drive::ofPath(link.string()), fuse);
  EXPECT_EQ(kit::Drive::ofPath((link / "defaults.json").string()), fuse);
  EXPECT_EQ(kit::Drive::ofPath((link / "not-yet" / "file").string()), fuse);

  {
    const lz::test::EnvironmentVariable dataFolder("LANZHI_DATA_DIR", link.string());
    EXPECT_EQ(kit::Drive::appData(), fuse);
  }
}

}  // namespace
