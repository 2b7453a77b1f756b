// The picker and the app's own calls on drives as people have them, each a stand-in drive on the
// calls' clock (StandInDrive): a share at 20 or 30 KB/s under a grid of photos, a cloud drive's
// online-only files, files that drip, a long folder flicked to its end. What a person sees is
// what is checked: a photo tapped comes in its time, the thumbnails in view come, the session is
// written, and nothing is "too slow" on a drive that delivers.
#include "kit/foundation/DriveCalls.h"
#include "kit/foundation/DriveModel.h"
#include "kit/foundation/Json.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/foundation/Value.h"
#include "kit/media/PictureReads.h"
#include "kit/media/ThumbnailLoader.h"
#include "kit/ui/ImagePickerController.h"
#include "kit/ui/PhotoGridCell.h"
#include "kit/ui/Window.h"
#include "support/PictureFolder.h"
#include "support/ScreenDriver.h"
#include "support/StandInDrive.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using kit::ImagePickerController;
using lz::test::CallsClock;
using lz::test::StandInDrive;
using namespace std::chrono_literals;

class DrivesPickingScreen : public kit::ViewController, public kit::ImagePickerControllerDelegate {
 public:
  void openPicker() {
    auto picker = std::make_shared<ImagePickerController>();
    picker->setDelegate(std::dynamic_pointer_cast<DrivesPickingScreen>(shared_from_this()));
    presentViewController(picker, true);
  }
  void imagePickerController(ImagePickerController&, const kit::PickedMediaInfo& info) override { picked = info; }
  std::optional<kit::PickedMediaInfo> picked;
};

// A picture that does not compress: its PNG holds about three bytes a pixel.
kit::ImagePtr noise(int width, int height, std::uint32_t seed) {
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  for (std::size_t i = 0; i < rgba.size(); ++i) {
    seed = seed * 1664525u + 1013904223u;
    rgba[i] = (i % 4 == 3) ? 255 : static_cast<std::uint8_t>(seed >> 24);
  }
  return std::make_shared<kit::Image>(width, height, std::move(rgba));
}

double seconds(StandInDrive::Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

class DrivesTest : public ::testing::Test {
 protected:
  void TearDown() override {
    ImagePickerController::forgetKeptThumbnails();
    CallsClock::reset();
  }

  std::shared_ptr<DrivesPickingScreen> openPicker() {
    auto screen = std::make_shared<DrivesPickingScreen>();
    driver.show(screen);
    screen->openPicker();
    kit::RunLoop::main().advance(1);  // past the picker's rise
    return screen;
  }
  std::shared_ptr<ImagePickerController> picker() const { return ImagePickerController::current(); }
  // Laid out as a frame would, then whether the picker's folder is listed.
  bool listed() {
    driver.window().layoutIfNeeded();
    return picker() && picker()->isFolderListed();
  }
  std::shared_ptr<kit::PhotoGridCell> cellNamed(const std::string& name) {
    for (const auto& cell : driver.findAll<kit::PhotoGridCell>()) {
      if (cell->name() == name) return cell;
    }
    return nullptr;
  }
  bool thumbnailShown(const std::string& name) {
    driver.window().layoutIfNeeded();
    auto cell = cellNamed(name);
    return cell && cell->thumbnailView()->image() != nullptr;
  }
  // A grid's photos p00.png, p01.png, ... of noise `side` pixels square: their bytes in all.
  static std::uintmax_t putGrid(const lz::test::PictureFolder& into, int count, int side) {
    std::uintmax_t bytes = 0;
    for (int i = 0; i < count; ++i) {
      const std::string name = kit::format("p%02d.png", i);
      into.putPng(name, *noise(side, side, static_cast<std::uint32_t>(i)));
      bytes += std::filesystem::file_size(into.path() / name);
    }
    return bytes;
  }
  bool gridShown(int count) {
    for (int i = 0; i < count; ++i) {
      if (!thumbnailShown(kit::format("p%02d.png", i))) return false;
    }
    return true;
  }
  long indexOf(const std::string& name) const {
    const auto& names = picker()->pictureNames();
    return static_cast<long>(std::find(names.begin(), names.end(), name) - names.begin());
  }

  lz::test::PictureFolder folder;
  test::ScreenDriver driver;
};

// A 1.4 MB photo on a share of 20 KB/s, tapped while the grid's 27 thumbnails are read, comes in
// about its time alone (within one and a half times it), its progress moving on its cell; the
// thumbnails' reads bypass the page cache, as on FUSE they must (the tap's may go the plain way).
// So on a share that also waits half a second before each read's bytes, where the grid's turns
// overlap a wait with the bytes before them: none goes beside the tap's.
TEST_F(DrivesTest, APhotoTappedOnASlowShareBesideTheGridComesInAboutItsTimeAlone) {
  constexpr const char* kBig = "x-big.png";
  // The big photo tapped once the folder is listed (and, beside the grid, once its thumbnails are
  // under way): the calls' seconds until it is handed over.
  const auto pickedFrom = [&](const lz::test::PictureFolder& pictures, bool beside,
                              const StandInDrive::Kind& kind) -> std::optional<double> {
    StandInDrive share(pictures.path().string(), kind);
    auto screen = openPicker();
    EXPECT_TRUE(share.runUntil([&] { return listed(); }, 10s));
    if (beside) share.runUntil([] { return false; }, 3s);  // the grid's thumbnails are under way
    picker()->pickPictureAt(indexOf(kBig));
    const auto tapped = CallsClock::now();
    std::set<std::string> progress;
    const bool picked = share.runUntil(
        [&] {
          driver.window().layoutIfNeeded();
          if (auto cell = cellNamed(kBig)) progress.insert(cell->progressText());
          return screen->picked.has_value();
        },
        200s);
    const auto took = seconds(CallsClock::now() - tapped);
    EXPECT_TRUE(picked);
    EXPECT_GE(progress.size(), 5u) << "its progress moved on its cell";
    for (const auto& read : share.reads()) EXPECT_TRUE(read.direct || read.name == kBig) << read.name;
    if (!picked) return std::nullopt;
    EXPECT_EQ(screen->picked->originalImage->pixelWidth(), 690);
    return took;
  };
  const auto pickedAfter = [&](bool beside, const StandInDrive::Kind& kind) {
    lz::test::PictureFolder pictures;
    pictures.putPng(kBig, *noise(690, 690, 7));
    if (beside) {
      putGrid(pictures, 27, 100);
    }
    const std::optional<double> took = pickedFrom(pictures, beside, kind);
    driver.show(nullptr);  // once the drive is gone: what was read is done with
    return took;
  };
  for (const auto& [what, kind] : {std::pair{"20 KB/s", StandInDrive::Kind::share(20)},
                                   std::pair{"0.5 s a read and 20 KB/s", StandInDrive::Kind::slowToAnswer(500ms, 20)}}) {
    SCOPED_TRACE(what);
    const auto alone = pickedAfter(false, kind);
    const auto beside = pickedAfter(true, kind);
    ASSERT_TRUE(alone && beside);
    EXPECT_GT(*alone, 60.0) << "1.4 MB at 20 KB/s";
    EXPECT_LE(*beside, 1.5 * *alone) << "alone " << *alone << " s, beside the grid " << *beside << " s";
  }
}

// The thumbnails of a full grid on a share of 20 KB/s all come, one after another in the grid's
// order, none "too slow".
TEST_F(DrivesTest, AGridOfPhotosOnASlowShareIsReadWhole) {
  putGrid(folder, 28, 80);
  StandInDrive share(folder.path().string(), StandInDrive::Kind::share(20));
  openPicker();
  ASSERT_TRUE(share.runUntil([&] { return listed(); }, 10s));
  // 28 x 19 KB at 20 KB/s: about 27 s.
  EXPECT_TRUE(share.runUntil([&] { return gridShown(28); }, 60s));
  for (const auto& cell : driver.findAll<kit::PhotoGridCell>()) EXPECT_EQ(cell->problemLabel()->text(), "") << cell->name();
}

// A drive slow to answer (1.2 s before each read's bytes, whatever their size) and a grid of 13:
// the first reads, all of one size, cannot tell its wait from its rate, so the first file goes on
// alone, its next read asking twice as much (whole, wherever its bytes land in memory); its time
// tells the two apart, and the reads overlap their waits: the grid is in within four of the
// drive's waits, where reading the files one after another takes thirteen, none "too slow".
TEST_F(DrivesTest, AGridOnADriveSlowToAnswerIsReadWithItsWaitsOverlapping) {
  putGrid(folder, 13, 80);
  StandInDrive slow(folder.path().string(), StandInDrive::Kind::slowToAnswer(1200ms));
  openPicker();
  ASSERT_TRUE(slow.runUntil([&] { return listed(); }, 30s));
  const auto listedAt = CallsClock::now();
  ASSERT_TRUE(slow.runUntil([&] { return gridShown(13); }, 60s));
  EXPECT_LE(seconds(CallsClock::now() - listedAt), 4 * 1.2 + 0.1);
  std::vector<std::size_t> firstFilesReads;
  for (const auto& read : slow.reads()) {
    if (read.name == "p00.png") firstFilesReads.push_back(read.asked);
  }
  ASSERT_GE(firstFilesReads.size(), 2u);
  EXPECT_EQ(firstFilesReads[1], 2 * firstFilesReads[0]);
  for (const auto& cell : driver.findAll<kit::PhotoGridCell>()) EXPECT_EQ(cell->problemLabel()->text(), "") << cell->name();
}

// A share slow to answer and to carry (0.5 s before each read's bytes, then 20 KB/s): its bytes
// are the limit, so a grid's files go one at a time, the smallest first, but each read is asked
// its wait before the one before it ends, so the link carries one read's bytes after another's
// and the grid is in within a quarter more than its bytes' time and a few waits, not a wait later
// for every read (one at a time, 48 reads took 1.6 times its bytes' time).
TEST_F(DrivesTest, AGridOnAShareSlowToAnswerAndToCarryKeepsItsLinkBusy) {
  const std::uintmax_t bytes = putGrid(folder, 12, 120);
  StandInDrive share(folder.path().string(), StandInDrive::Kind::slowToAnswer(500ms, 20));
  openPicker();
  ASSERT_TRUE(share.runUntil([&] { return listed(); }, 30s));
  const auto listedAt = CallsClock::now();
  ASSERT_TRUE(share.runUntil([&] { return gridShown(12); }, 120s));
  const double took = seconds(CallsClock::now() - listedAt);
  const double bytesTake = static_cast<double>(bytes) / (20 * 1024);
  EXPECT_LE(took, 1.25 * bytesTake + 4 * 0.5) << took << " s for " << share.reads().size() << " reads of " << bytesTake << " s of bytes";
  for (const auto& cell : driver.findAll<kit::PhotoGridCell>()) EXPECT_EQ(cell->problemLabel()->text(), "") << cell->name();
}

// A large photo's thumbnail alone on a drive slow to answer: its two small first reads tell the
// drive's wait from its rate, then the rest is asked at once, a request each, their waits
// overlapping as the kernel's read-ahead overlaps the plain way's: three of the drive's waits in
// all, where one request at a time paid six.
TEST_F(DrivesTest, ALargePhotosThumbnailAloneOnADriveSlowToAnswerPaysThreeWaits) {
  folder.putPng("large.png", *noise(340, 340, 7));  // over three of the kernel's requests
  ASSERT_GT(std::filesystem::file_size(folder.path() / "large.png"), 3 * kit::DriveModel::kPlainRead);
  StandInDrive slow(folder.path().string(), StandInDrive::Kind::slowToAnswer(1200ms));
  openPicker();
  ASSERT_TRUE(slow.runUntil([&] { return listed(); }, 30s));
  const auto listedAt = CallsClock::now();
  ASSERT_TRUE(slow.runUntil([&] { return thumbnailShown("large.png"); }, 60s));
  EXPECT_LE(seconds(CallsClock::now() - listedAt), 3 * 1.2 + 0.1);
}

// A cloud drive's online-only folder of 40 files whose reads never return and one sound photo,
// opened in the picker: each stalled read is written off its drive, so every file gets a thread
// within the program's ceiling and the sound photo is read, never "too slow"; meanwhile the
// session is written at once, a call on the app's data folder runs, and a photo of another drive
// (when the machine has one) gets its thumbnail.
TEST_F(DrivesTest, FortyFilesThatNeverAnswerTakeNothingTheAppsOwnCallsNeed) {
  // Twenty stalled files before the sound photo in the grid's order, twenty after it.
  for (int i = 0; i < 40; ++i) {
    folder.putPng(kit::format("%s%02d.png", i < 20 ? "a" : "c", i), *noise(20, 20, static_cast<std::uint32_t>(i)));
  }
  folder.putPng("b-sound.png", *noise(20, 20, 77));
  StandInDrive cloud(folder.path().string(), StandInDrive::Kind::neverAnswering({"a", "c"}));
  openPicker();
  ASSERT_TRUE(cloud.runUntil([&] { return listed() && thumbnailShown("b-sound.png"); }, 30s));
  EXPECT_EQ(cellNamed("b-sound.png")->problemLabel()->text(), "");
  std::size_t stalledInView = 0;
  for (const auto& cell : driver.findAll<kit::PhotoGridCell>()) {
    if (cell->window() && cell->name() != "b-sound.png") ++stalledInView;
  }
  ASSERT_GE(stalledInView, 20u);
  EXPECT_TRUE(cloud.runUntil([&] { return cloud.waitingReads() == stalledInView; }, 30s)) << "every file in view got a thread";
  EXPECT_LE(kit::DriveCalls::shared().threadCount(), kit::DriveCalls::kMostHeld + 1);

  const std::string settings = (folder.path().parent_path() / "defaults.json").string();
  kit::UserDefaults defaults(settings);
  defaults.setObject("token", kit::Json("abc"));
  const auto onDisk = [&] {
    std::ifstream file(settings);
    std::stringstream text;
    text << file.rdbuf();
    return text.str().find("abc") != std::string::npos;
  };
  EXPECT_TRUE(cloud.runUntil(onDisk, 1s)) << "the session reached the disk within a second";

  bool ranOnTheDataFolder = false;
  kit::DriveCalls::shared().run([&](kit::DriveCalls::Call&) -> kit::RunLoop::Task { return [&] { ranOnTheDataFolder = true; }; },
                                {}, {kit::Drive::appData(), kit::DriveCalls::Urgency::Shown});
  EXPECT_TRUE(cloud.runUntil([&] { return ranOnTheDataFolder; }, 1s));

  struct stat shm {};
  struct stat here {};
  if (::stat("/dev/shm", &shm) == 0 && ::stat(folder.path().c_str(), &here) == 0 && shm.st_dev != here.st_dev &&
      ::access("/dev/shm", W_OK) == 0) {
    lz::test::PictureFolder elsewhere;
    const auto other = std::filesystem::path("/dev/shm") / ("lz-drives-" + std::to_string(::getpid()) + ".png");
    std::ofstream(other, std::ios::binary) << std::string();
    {
      const auto png = kit::PngCodec::encode(*noise(20, 20, 99));
      std::ofstream out(other, std::ios::binary);
      out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }
    struct stat status {};
    ASSERT_EQ(::stat(other.c_str(), &status), 0);
    const auto photo = kit::PhotoFile::of(other.filename().string(), other.string(), status);
    auto loader = kit::ThumbnailLoader::create(16, 1);
    loader->request(photo);
    EXPECT_TRUE(cloud.runUntil([&] { return loader->cached(photo) && loader->cached(photo)->image; }, 2s));
    std::filesystem::remove(other);
  }
}

// Twenty drives of files that never answer, whose thumbnails' reads hold the program's ceiling,
// with a stuck tap on each, and a hundred stuck taps on one more: each drive's taps hold its own
// room for a person (the hundred no more threads than that room), so a tap on a sound drive's
// photo and one on a local photo are each handed over within a second, and the session reaches
// the disk within a second, in the room kept for the app's own writes.
TEST_F(DrivesTest, StuckTapsOnTwentyDrivesLeaveATapOnASoundDriveOrTheLocalDiskItsThread) {
  constexpr unsigned kDrives = 20;
  constexpr std::size_t kThumbnailsEach = 10;  // more than the ceiling holds, all drives together
  constexpr std::size_t kTapsOnOneDrive = 100;
  // A file of the folder, taken for one on a drive of its own.
  const auto onDrive = [&](const std::string& name, unsigned drive) {
    folder.putPng(name, *noise(4, 4, drive));
    kit::PhotoFile file = folder.photo(name);
    file.device = makedev(7, 1000 + drive);
    return file;
  };
  std::vector<kit::PhotoFile> thumbnails;
  std::vector<kit::PhotoFile> taps;
  for (unsigned drive = 0; drive < kDrives; ++drive) {
    for (std::size_t i = 0; i < kThumbnailsEach; ++i) thumbnails.push_back(onDrive(kit::format("stuck-%02u-%02zu.png", drive, i), drive));
    taps.push_back(onDrive(kit::format("stuck-%02u-tap.png", drive), drive));
  }
  for (std::size_t i = 0; i < kTapsOnOneDrive; ++i) taps.push_back(onDrive(kit::format("stuck-tap-%03zu.png", i), kDrives));
  const kit::PhotoFile sound = onDrive("sound.png", kDrives + 1);
  folder.putPng("local.png", *noise(4, 4, 5));
  const kit::PhotoFile local = folder.photo("local.png");
  StandInDrive cloud(folder.path().string(), StandInDrive::Kind::neverAnswering({"stuck"}));
  auto& reads = kit::PictureReads::shared();
  std::vector<std::uint64_t> wants;
  for (const auto& file : thumbnails) wants.push_back(reads.want(file, kit::DriveCalls::Urgency::Shown, 0, [](const auto&) {}));
  cloud.runUntil([] { return false; }, 5s);  // each read written off as it stalls, till no more begin
  const std::size_t held = cloud.waitingReads();
  ASSERT_LT(held, thumbnails.size()) << "the ceiling is full";
  for (const auto& file : taps) wants.push_back(reads.want(file, kit::DriveCalls::Urgency::Asked, 0, [](const auto&) {}));
  cloud.runUntil([] { return false; }, 1s);

  std::optional<kit::PictureReads::Outcome> soundPicked;
  std::optional<kit::PictureReads::Outcome> localPicked;
  wants.push_back(reads.want(sound, kit::DriveCalls::Urgency::Asked, 0, [&](const auto& outcome) { soundPicked = outcome; }));
  wants.push_back(reads.want(local, kit::DriveCalls::Urgency::Asked, 0, [&](const auto& outcome) { localPicked = outcome; }));
  EXPECT_TRUE(cloud.runUntil([&] { return soundPicked && localPicked; }, 1s));
  EXPECT_TRUE(soundPicked && soundPicked->bytes);
  EXPECT_TRUE(localPicked && localPicked->bytes);
  EXPECT_EQ(cloud.waitingReads(), held + kDrives + kit::DriveCalls::kAskedReserve)
      << "each drive's stuck taps hold its room, the hundred no more";

  const std::string settings = (folder.path().parent_path() / "stuck-defaults.json").string();
  kit::UserDefaults defaults(settings);
  defaults.setObject("token", kit::Json("abc"));
  const auto onDisk = [&] {
    std::ifstream file(settings);
    std::stringstream text;
    text << file.rdbuf();
    return text.str().find("abc") != std::string::npos;
  };
  EXPECT_TRUE(cloud.runUntil(onDisk, 1s)) << "the session reached the disk within a second";
  for (const std::uint64_t want : wants) reads.letGo(want);
}

// Four files of a drive that drip (1,100 bytes every 0.9 s, never quite "too slow") beside a
// sound photo of it: the drips share their drive's turns, and the photo's thumbnail comes within
// seconds, and a tap on it hands it over.
TEST_F(DrivesTest, FourDrippingFilesShareTheirDrivesTurnsWithASoundPhoto) {
  for (int i = 0; i < 4; ++i) folder.putPng(kit::format("drip%d.png", i), *noise(150, 150, static_cast<std::uint32_t>(i)));
  folder.putPng("sound.png", *noise(60, 60, 9));
  StandInDrive drive(folder.path().string(), StandInDrive::Kind::dripping({"drip", 1100, 900ms}));
  auto screen = openPicker();
  ASSERT_TRUE(drive.runUntil([&] { return listed(); }, 10s));
  const auto began = CallsClock::now();
  ASSERT_TRUE(drive.runUntil([&] { return thumbnailShown("sound.png"); }, 30s));
  EXPECT_LE(seconds(CallsClock::now() - began), 5.0);
  picker()->pickPictureAt(indexOf("sound.png"));
  EXPECT_TRUE(drive.runUntil([&] { return screen->picked.has_value(); }, 5s));
}

// 200 photos on a share of 30 KB/s, the grid flicked to its end: the cells now in view are read
// next, before those scrolled past, and all come; none is "too slow", and the last photo tapped
// comes at once.
TEST_F(DrivesTest, AGridFlickedToItsEndReadsWhatIsInViewFirst) {
  for (int i = 0; i < 200; ++i) folder.putPng(kit::format("p%03d.png", i), *noise(50, 50, static_cast<std::uint32_t>(i)));
  StandInDrive share(folder.path().string(), StandInDrive::Kind::share(30));
  auto screen = openPicker();
  ASSERT_TRUE(share.runUntil([&] { return listed(); }, 10s));
  share.runUntil([] { return false; }, 2s);
  auto grid = picker()->gridView();
  ASSERT_TRUE(share.settle());  // every read under way is held on the drive: none begins as the grid moves
  grid->setContentOffset(kit::Point{0, grid->contentSize().height - grid->bounds().height()});
  driver.window().layoutIfNeeded();
  std::vector<std::string> inView;
  for (const auto& cell : driver.findAll<kit::PhotoGridCell>()) {
    if (!cell->name().empty() && cell->window()) inView.push_back(cell->name());
  }
  ASSERT_GE(inView.size(), 20u);
  const std::size_t readsBefore = share.reads().size();
  const auto allInViewShown = [&] {
    for (const auto& name : inView) {
      if (!thumbnailShown(name)) return false;
    }
    return true;
  };
  // About 28 x 7.5 KB at 30 KB/s.
  EXPECT_TRUE(share.runUntil(allInViewShown, 30s));
  // Once the grid moved, what is in view is read first: every file in view had begun before a
  // file scrolled past took another turn.
  const auto reads = share.reads();
  const auto isInView = [&](const std::string& name) { return std::find(inView.begin(), inView.end(), name) != inView.end(); };
  std::set<std::string> begunInView;
  for (std::size_t i = readsBefore; i < reads.size(); ++i) {
    if (isInView(reads[i].name)) {
      begunInView.insert(reads[i].name);
    } else {
      EXPECT_EQ(begunInView.size(), inView.size()) << reads[i].name << " took a turn before the cells in view had begun";
      break;
    }
  }
  for (const auto& name : inView) EXPECT_EQ(cellNamed(name)->problemLabel()->text(), "") << name;
  picker()->pickPictureAt(199);
  EXPECT_TRUE(share.runUntil([&] { return screen->picked.has_value(); }, 3s));
}

}  // namespace
