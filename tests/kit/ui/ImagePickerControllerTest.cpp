#include "kit/foundation/BackgroundQueue.h"
#include "kit/foundation/DriveCalls.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Value.h"
#include "kit/media/PictureReads.h"
#include "kit/ui/ImagePickerController.h"
#include "kit/ui/Label.h"
#include "kit/ui/PhotoGridCell.h"
#include "kit/ui/TextMeasure.h"
#include "kit/ui/Window.h"
#include "support/CraftedJpeg.h"
#include "support/CallsClock.h"
#include "support/HeldCallThreads.h"
#include "support/HeldFileRead.h"
#include "support/HeldWorkers.h"
#include "support/ManyScanJpeg.h"
#include "support/PictureFolder.h"
#include "support/ScreenDriver.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

namespace {

using kit::ImagePickerController;
using kit::ImagePickerSourceType;
using kit::PickedMediaInfo;

// A screen that opens the picker and remembers what came back.
class PickingScreen : public kit::ViewController, public kit::ImagePickerControllerDelegate {
 public:
  void openPicker(bool editing) {
    auto picker = std::make_shared<ImagePickerController>();
    picker->setSourceType(ImagePickerSourceType::PhotoLibrary);
    picker->setAllowsEditing(editing);
    picker->setDelegate(std::dynamic_pointer_cast<PickingScreen>(shared_from_this()));
    presentViewController(picker, true);
  }
  void imagePickerController(ImagePickerController& picker, const PickedMediaInfo& info) override {
    picked = info;
    picker.dismissViewControllerAnimated(true);
  }
  std::optional<PickedMediaInfo> picked;
};

// Takes picks but not cancels, so the picker dismisses itself.
class PickOnlyScreen : public PickingScreen {};

class ImagePickerControllerTest : public ::testing::Test {
 protected:
  void SetUp() override { ImagePickerController::forgetKeptThumbnails(); }
  void TearDown() override {
    ImagePickerController::resetAvailability();
    ImagePickerController::forgetKeptThumbnails();
    lz::test::CallsClock::reset();
  }

  // Turns of the loop and layouts, without waiting for the calls on waiting threads (a test
  // that holds a read cannot pump), the manual clock moved on past any transition.
  void turnTheLoop() {
    for (int i = 0; i < 5; ++i) {
      kit::RunLoop::main().runOnce();
      driver.window().layoutIfNeeded();
    }
  }
  void finishTransitions() {
    kit::RunLoop::main().advance(1);
    turnTheLoop();
  }
  // Turns the loop (laying out) until `done`, a catch for work that never comes.
  bool turnUntil(const std::function<bool()>& done) {
    return kit::RunLoop::main().runUntil(
        [&] {
          driver.window().layoutIfNeeded();
          return done();
        },
        30);
  }
  // A tap on the view, as the driver's, without waiting for what it starts.
  void tapWithoutWaiting(const std::shared_ptr<kit::View>& view) {
    ASSERT_TRUE(view);
    const kit::Rect frame = view->convertRectToView(view->bounds(), nullptr);
    driver.window().sendTap(kit::Point{frame.midX(), frame.midY()});
    turnTheLoop();
  }
  std::shared_ptr<kit::PhotoGridCell> cellNamed(const std::string& name) {
    for (const auto& cell : driver.findAll<kit::PhotoGridCell>()) {
      if (cell->name() == name) return cell;
    }
    return nullptr;
  }
  // The picker over a screen, opened without waiting for its folder.
  std::shared_ptr<PickingScreen> openPickerWithoutWaiting() {
    auto screen = std::make_shared<PickingScreen>();
    driver.show(screen);
    screen->openPicker(false);
    turnTheLoop();
    return screen;
  }

  // The picker over a screen that takes picks and cancels.
  std::shared_ptr<PickingScreen> openPicker() {
    auto screen = std::make_shared<PickingScreen>();
    driver.show(screen);
    screen->openPicker(false);
    driver.pump();
    return screen;
  }
  std::string pickerMessage() const {
    auto picker = ImagePickerController::current();
    return picker ? picker->message() : "(no picker)";
  }

  lz::test::PictureFolder folder;
  test::ScreenDriver driver;
};

TEST_F(ImagePickerControllerTest, SourcesAndMediaTypesFollowTheDevice) {
  EXPECT_FALSE(ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType::Camera));
  EXPECT_TRUE(ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType::PhotoLibrary));
  EXPECT_TRUE(ImagePickerController::availableMediaTypesForSourceType(ImagePickerSourceType::Camera).empty());
  ImagePickerController::setSourceTypeAvailable(ImagePickerSourceType::Camera, true);
  ImagePickerController::setSourceTypeAvailable(ImagePickerSourceType::PhotoLibrary, false);
  EXPECT_EQ(ImagePickerController::availableMediaTypesForSourceType(ImagePickerSourceType::Camera),
            std::vector<std::string>{"public.image"});
  EXPECT_FALSE(ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType::PhotoLibrary));
}

TEST_F(ImagePickerControllerTest, PickReachesTheDelegateWithEditedFormOnlyWhenEditingIsAllowed) {
  auto original = kit::Image::filled(40, 30, 1, 2, 3);
  auto edited = kit::Image::filled(30, 30, 1, 2, 3);
  for (bool editing : {true, false}) {
    SCOPED_TRACE(editing);
    auto screen = std::make_shared<PickingScreen>();
    driver.show(screen);
    screen->openPicker(editing);
    driver.pump();
    auto picker = ImagePickerController::current();
    ASSERT_TRUE(picker);
    EXPECT_EQ(driver.topScreen(), picker);
    picker->pickImage(original, edited);
    driver.pump();
    ASSERT_TRUE(screen->picked);
    EXPECT_EQ(screen->picked->originalImage, original);
    EXPECT_EQ(screen->picked->editedImage, editing ? edited : nullptr);
    EXPECT_FALSE(ImagePickerController::current());
    EXPECT_EQ(driver.topScreen(), screen);
  }
}

TEST_F(ImagePickerControllerTest, CancelWithoutDelegateHandlingDismissesThePicker) {
  auto screen = std::make_shared<PickOnlyScreen>();
  driver.show(screen);
  screen->openPicker(false);
  driver.pump();
  ASSERT_TRUE(ImagePickerController::current());
  ImagePickerController::current()->cancel();
  driver.pump();
  EXPECT_FALSE(screen->picked);
  EXPECT_EQ(driver.topScreen(), screen);
}

TEST_F(ImagePickerControllerTest, ShowsTheFoldersPicturesAndATapHandsThatPictureOver) {
  folder.putPng("a.png", *kit::Image::filled(30, 20, 200, 0, 0));
  folder.putJpeg("b.jpg", *kit::Image::filled(48, 32, 0, 0, 200));
  folder.putPng("c.png", *kit::Image::filled(10, 10, 0, 200, 0));
  auto screen = openPicker();
  auto picker = ImagePickerController::current();
  ASSERT_TRUE(picker);
  EXPECT_TRUE(driver.isShown("Pictures"));
  EXPECT_TRUE(driver.isShown("取消"));
  EXPECT_EQ(picker->pictureNames(), (std::vector<std::string>{"a.png", "b.jpg", "c.png"}));
  EXPECT_EQ(picker->message(), "");
  // The thumbnails were made on the turns the driver ran; a blank cell fills the line up.
  std::vector<std::string> cells;
  for (const auto& cell : driver.findAll<kit::PhotoGridCell>()) {
    cells.push_back(cell->name());
    if (!cell->name().empty()) {
      EXPECT_TRUE(cell->thumbnailView()->image()) << cell->name();
    }
  }
  std::sort(cells.begin(), cells.end());
  EXPECT_EQ(cells, (std::vector<std::string>{"", "a.png", "b.jpg", "c.png"}));

  ASSERT_TRUE(driver.tap("b.jpg"));
  driver.pump();
  ASSERT_TRUE(screen->picked);
  ASSERT_TRUE(screen->picked->originalImage);
  EXPECT_EQ(screen->picked->originalImage->pixelWidth(), 48);
  EXPECT_EQ(screen->picked->originalImage->pixelHeight(), 32);
  EXPECT_EQ(driver.topScreen(), screen);
}

TEST_F(ImagePickerControllerTest, TheCancelButtonTakesTheCancelPath) {
  folder.putPng("a.png", *kit::Image::filled(4, 4, 0, 0, 0));
  auto screen = openPicker();
  ASSERT_TRUE(driver.tap("取消"));
  driver.pump();
  EXPECT_FALSE(screen->picked);
  EXPECT_FALSE(ImagePickerController::current());
  EXPECT_EQ(driver.topScreen(), screen);
}

TEST_F(ImagePickerControllerTest, APictureThatCannotBeOpenedIsSaidInThePickerWhichStays) {
  folder.putSparse("huge.png", kit::PictureFile::kMaxBytes + 1);
  folder.putBytes("broken.jpg", {0xFF, 0xD8, 0xFF, 0xE0, 0, 2});
  folder.putBytes("cut.jpg", [] {
    auto bytes = kit::JpegCodec::encode(*kit::Image::filled(64, 64, 0, 0, 200), 0.9);
    bytes.resize(bytes.size() / 2);
    return bytes;
  }());
  folder.putBytes("scans.jpg", lz::test::ManyScanJpeg::make(64, 64, kit::JpegCodec::kMaxScans + 1));
  folder.putBytes("deep.jpg", lz::test::CraftedJpeg::ofPrecision(12));
  folder.putBytes("wide.png", [] {
    auto bytes = kit::PngCodec::encode(*kit::Image::filled(2, 2, 0, 0, 0));
    bytes[17] = 0x01;  // width 65538
    const auto checksum = static_cast<std::uint32_t>(crc32(0, bytes.data() + 12, 17));
    for (int i = 0; i < 4; ++i) bytes[29 + i] = static_cast<std::uint8_t>(checksum >> (24 - 8 * i));
    return bytes;
  }());
  auto screen = openPicker();
  const struct {
    const char* name;
    const char* says;
    const char* cellSays;
  } cases[] = {
      {"huge.png", "“huge.png”太大，无法打开：图片不能超过 40 MB", "图片过大"},
      {"wide.png", "“wide.png”太大，无法打开：图片不能超过 8000 x 8000 像素", "图片过大"},
      {"broken.jpg", "无法读取“broken.jpg”：它不是完好的 PNG 或 JPEG 图片", "无法读取"},
      {"cut.jpg", "无法读取“cut.jpg”：它不是完好的 PNG 或 JPEG 图片", "无法读取"},
      {"scans.jpg", "“scans.jpg”太复杂，无法打开：读取它要花的时间太长", "过于复杂"},
      {"deep.jpg", "无法读取“deep.jpg”：不支持这种格式的图片", "不支持"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(driver.tap(c.name));
    driver.pump();
    EXPECT_EQ(pickerMessage(), c.says);
    EXPECT_TRUE(driver.isShown(c.says));
    EXPECT_FALSE(screen->picked);
    auto cell = std::dynamic_pointer_cast<kit::PhotoGridCell>(driver.find(c.name)->superview()->superview());
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->problemLabel()->text(), c.cellSays);
  }
}

// A file that did not come in whole in time (a filesystem that stalls) is named as too slow,
// not as damaged, in the picker's notice and on its cell.
TEST_F(ImagePickerControllerTest, AFileTooSlowToReadIsSaidToBeSo) {
  EXPECT_EQ(ImagePickerController::refusal(kit::PictureFile::Problem::TooSlow, "slow.jpg"), "“slow.jpg”读取太慢，无法打开");
  EXPECT_EQ(kit::PhotoGridCell::problemWord(kit::PictureFile::Problem::TooSlow), "读取太慢");
  // A file that cannot be opened at all (its drive's daemon gone) is not called damaged.
  EXPECT_EQ(ImagePickerController::refusal(kit::PictureFile::Problem::CannotOpen, "gone.jpg"),
            "无法打开“gone.jpg”：文件无法读取");
  EXPECT_EQ(kit::PhotoGridCell::problemWord(kit::PictureFile::Problem::CannotOpen), "无法打开");
}

// The library is the user's Pictures folder as user-dirs.dirs names it, and that file's read
// hangs: the picker opens and the window turns, nothing on the main loop waits for the drive,
// and a picker closed and opened again, ten times, waits for the one listing under way. Once
// the read comes, the folder's name and its pictures show.
TEST_F(ImagePickerControllerTest, TheFolderIsFoundOffTheMainLoopAndAReopenedPickerJoinsAHangingListing) {
  folder.putPng("a.png", *kit::Image::filled(30, 20, 200, 0, 0));
  const auto config = folder.path().parent_path() / "config";
  std::filesystem::create_directories(config);
  std::ofstream(config / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"" << folder.path().string() << "\"\n";
  const char* savedConfig = std::getenv("XDG_CONFIG_HOME");
  const std::optional<std::string> restoredConfig = savedConfig ? std::optional<std::string>(savedConfig) : std::nullopt;
  ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  kit::PhotoLibrary::reset();
  lz::test::HeldFileReads reads("user-dirs.dirs");
  const std::size_t begun = kit::PhotoListing::begunCount();
  auto screen = std::make_shared<PickingScreen>();
  driver.show(screen);
  std::shared_ptr<ImagePickerController> picker;
  for (int opening = 0; opening < 10; ++opening) {
    SCOPED_TRACE(opening);
    screen->openPicker(false);
    finishTransitions();
    picker = ImagePickerController::current();
    ASSERT_TRUE(picker);
    EXPECT_EQ(driver.topScreen(), picker);
    if (opening == 0) {
      ASSERT_TRUE(reads.waitForHeld(1));
    }
    EXPECT_FALSE(picker->isFolderListed());
    EXPECT_EQ(picker->title(), "") << "no name before the folder is found";
    // No word of an empty folder before it is listed: a moment after it shows, that it is read.
    EXPECT_EQ(picker->message(), ImagePickerController::kListingWord);
    if (opening == 9) break;
    picker->cancel();
    finishTransitions();
    EXPECT_FALSE(ImagePickerController::current());
  }
  EXPECT_EQ(kit::PhotoListing::begunCount(), begun + 1) << "one listing however often the picker opened";
  EXPECT_EQ(kit::DriveCalls::shared().runningCount(), 1u);
  EXPECT_EQ(reads.readsOnTheMainThread(), 0u);
  // However slowly the user-dirs file comes, its answer stands: no other folder for being slow.
  lz::test::CallsClock::advance(2 * kit::DriveCalls::kLongestRead);

  reads.release();
  ASSERT_TRUE(turnUntil([&] { return picker->isFolderListed(); }));
  driver.pump();
  EXPECT_EQ(picker->folder(), folder.path().string());
  EXPECT_TRUE(driver.isShown("Pictures"));
  EXPECT_EQ(picker->pictureNames(), std::vector<std::string>{"a.png"});
  EXPECT_EQ(picker->message(), "");
  EXPECT_EQ(reads.readsOnTheMainThread(), 0u);
  if (restoredConfig) {
    ::setenv("XDG_CONFIG_HOME", restoredConfig->c_str(), 1);
  } else {
    ::unsetenv("XDG_CONFIG_HOME");
  }
}

// Stalled files of one drive beside a sound one, which comes after them in the grid: each
// stalled read stops counting against the drive's share once the drive has answered nothing for a
// few times what a first read of a drive not yet measured should take (half a second at most), or
// for kMostStall whatever the drive's model, so
// the sound photo's thumbnail comes within the window and a tap on it hands it over, with the
// drive's threads bounded and nothing waking the loop meanwhile.
TEST_F(ImagePickerControllerTest, APhotoBesideStalledFilesOfItsDriveIsShownAndPicked) {
  constexpr auto kStallOfAFirstRead = std::chrono::milliseconds(600);
  for (const int stalled : {12, 200}) {
    SCOPED_TRACE(stalled);
    lz::test::PictureFolder pictures;
    for (int i = 0; i < stalled; ++i) pictures.putPng(kit::format("s%03d-stalled.png", i), *kit::Image::filled(8, 8, 0, 0, 0));
    const std::string good = kit::format("s%03d-good.png", std::min(stalled, 20));
    pictures.putPng(good, *kit::Image::filled(30, 20, 0, 200, 0));
    lz::test::HeldFileReads reads("-stalled");
    auto screen = openPickerWithoutWaiting();
    auto picker = ImagePickerController::current();
    ASSERT_TRUE(picker);
    ASSERT_TRUE(turnUntil([&] { return picker->isFolderListed(); }));
    const auto goodShown = [&] {
      auto cell = cellNamed(good);
      return cell && cell->thumbnailView()->image() != nullptr;
    };
    // Only the calls' clock moves on; each round lets the held reads stall.
    // The second finds its drive measured by the first's reads, which came after a long hold (as
    // like a slow link's): its held reads stall by kMostStall at the latest.
    const auto stall = stalled == 12 ? kStallOfAFirstRead : kit::DriveCalls::kMostStall + std::chrono::milliseconds(100);
    for (int round = 0; round < 60 && !goodShown(); ++round) {
      lz::test::CallsClock::advance(stall);
      kit::RunLoop::main().runUntil(
          [&] {
            driver.window().layoutIfNeeded();
            return goodShown();
          },
          0.2);
    }
    ASSERT_TRUE(goodShown());
    EXPECT_GT(reads.heldNow(), 0u);
    EXPECT_LE(kit::DriveCalls::shared().threadCount(), kit::DriveCalls::kMostHeld + 3);
    kit::RunLoop::main().advance(5);  // what the window's own moves left runs out
    EXPECT_EQ(kit::RunLoop::main().timerCount(), 0u) << "nothing wakes the loop while the reads stall";

    tapWithoutWaiting(cellNamed(good));
    ASSERT_TRUE(turnUntil([&] { return screen->picked.has_value(); }));
    ASSERT_TRUE(screen->picked->originalImage);
    EXPECT_EQ(screen->picked->originalImage->pixelWidth(), 30);
    reads.release();
    ASSERT_TRUE(turnUntil([] { return kit::DriveCalls::shared().isIdle(); }));
    driver.pump();
    driver.show(nullptr);
  }
}

// A tapped file not in within a moment shows on its cell how far its reading has come (it
// joined the thumbnail's read of it: one read); a tap on that cell again cancels it, and
// another photo is picked as usual.
TEST_F(ImagePickerControllerTest, ATapShowsItsProgressOnItsCellAndASecondTapCancels) {
  folder.putSparse("big.png", 5u << 20);
  folder.putPng("small.png", *kit::Image::filled(30, 20, 0, 0, 200));
  lz::test::HeldFileReads reads("big.png", 1u << 20);
  auto screen = openPickerWithoutWaiting();
  auto picker = ImagePickerController::current();
  ASSERT_TRUE(picker);
  ASSERT_TRUE(turnUntil([&] { return picker->isFolderListed() && cellNamed("small.png") &&
                                     cellNamed("small.png")->thumbnailView()->image(); }));
  ASSERT_TRUE(reads.waitForHeld(1));  // the thumbnail's read has come 1 MB
  auto cell = cellNamed("big.png");
  ASSERT_TRUE(cell);

  tapWithoutWaiting(cell);
  EXPECT_EQ(picker->pickingIndex(), std::optional<long>(0));
  EXPECT_EQ(cell->progressText(), "") << "nothing shows for a moment";
  kit::RunLoop::main().advance(ImagePickerController::kProgressDelay);
  turnTheLoop();
  // As far as the thumbnail's read came before it was held: its first read past 1 MB.
  const std::string shown = cell->progressText();
  EXPECT_TRUE(shown.rfind("1.", 0) == 0 && shown.ends_with(" / 5.0 MB")) << shown;
  EXPECT_TRUE(driver.isShown(shown));
  EXPECT_EQ(reads.startsOf("big.png"), 1u) << "the tap joined the thumbnail's read";

  tapWithoutWaiting(cell);
  EXPECT_FALSE(picker->pickingIndex());
  EXPECT_EQ(cell->progressText(), "");
  EXPECT_FALSE(driver.isShown(shown));
  kit::RunLoop::main().advance(5);
  EXPECT_EQ(kit::RunLoop::main().timerCount(), 0u) << "no progress is looked at any more";
  EXPECT_EQ(kit::PictureReads::shared().underWayCount(), 1u) << "the thumbnail still reads it";

  tapWithoutWaiting(cellNamed("small.png"));
  ASSERT_TRUE(turnUntil([&] { return screen->picked.has_value(); }));
  EXPECT_EQ(screen->picked->originalImage->pixelWidth(), 30);
  reads.release();
  ASSERT_TRUE(turnUntil([] { return kit::DriveCalls::shared().isIdle(); }));
}

// A tap on a photo whose read cannot begin (every thread the program may hold for it is held)
// says so on its cell at once, and a second tap cancels it; once threads are free a tap reads it.
TEST_F(ImagePickerControllerTest, ATapThatWaitsForItsDriveSaysSoAtOnceAndASecondTapCancels) {
  folder.putPng("small.png", *kit::Image::filled(30, 20, 0, 0, 200));
  auto screen = openPickerWithoutWaiting();
  auto picker = ImagePickerController::current();
  ASSERT_TRUE(picker);
  ASSERT_TRUE(turnUntil([&] { return picker->isFolderListed() && cellNamed("small.png") &&
                                     cellNamed("small.png")->thumbnailView()->image(); }));
  auto cell = cellNamed("small.png");
  {
    lz::test::HeldCallThreads held(kit::PhotoLibrary::drive());
    tapWithoutWaiting(cell);
    EXPECT_EQ(cell->progressText(), ImagePickerController::kWaitingWord);
    EXPECT_TRUE(driver.isShown(ImagePickerController::kWaitingWord));
    tapWithoutWaiting(cell);
    EXPECT_FALSE(picker->pickingIndex());
    EXPECT_EQ(cell->progressText(), "");
    EXPECT_EQ(kit::DriveCalls::shared().waitingCount(), 0u) << "the cancelled read left its line";
  }
  tapWithoutWaiting(cell);
  ASSERT_TRUE(turnUntil([&] { return screen->picked.has_value(); }));
  EXPECT_EQ(screen->picked->originalImage->pixelWidth(), 30);
}

// A file whose read has begun and brought nothing waits for its drive (asleep, or the file online
// only): its cell says so, for its thumbnail a while after it was asked for, for a tap as soon as
// the tap's progress shows; a second tap cancels, and the word goes with the thumbnail.
TEST_F(ImagePickerControllerTest, AFileWhoseReadBroughtNothingSaysItWaitsForItsDrive) {
  folder.putPng("asleep.png", *kit::Image::filled(30, 20, 0, 0, 200));
  lz::test::HeldFileReads reads("asleep.png");
  auto screen = openPickerWithoutWaiting();
  auto picker = ImagePickerController::current();
  ASSERT_TRUE(picker);
  ASSERT_TRUE(turnUntil([&] { return picker->isFolderListed() && cellNamed("asleep.png") && reads.heldNow() == 1; }));
  auto cell = cellNamed("asleep.png");
  EXPECT_FALSE(driver.isShown(ImagePickerController::kWaitingWord));
  for (int look = 0; look < 2; ++look) {
    kit::RunLoop::main().advance(kit::ThumbnailLoader::kWaitingAfter);
    turnTheLoop();
  }
  EXPECT_TRUE(driver.isShown(ImagePickerController::kWaitingWord)) << "on the thumbnail's cell";

  tapWithoutWaiting(cell);
  kit::RunLoop::main().advance(ImagePickerController::kProgressDelay);
  turnTheLoop();
  EXPECT_EQ(cell->progressText(), ImagePickerController::kWaitingWord) << "the tap joined the read that waits";
  tapWithoutWaiting(cell);
  EXPECT_FALSE(picker->pickingIndex());
  EXPECT_EQ(cell->progressText(), "");

  reads.release();
  ASSERT_TRUE(turnUntil([&] { return cellNamed("asleep.png")->thumbnailView()->image() != nullptr; }));
  EXPECT_FALSE(driver.isShown(ImagePickerController::kWaitingWord));
}

TEST_F(ImagePickerControllerTest, ReadingProgressSaysHowMuchHasComeOnceTheSizeIsKnown) {
  const struct {
    std::uint64_t bytes;
    std::int64_t expected;
    bool opening;
    bool waiting;
    const char* says;
  } cases[] = {
      {0, -1, false, false, "正在读取"},
      {0, -1, false, true, "等待磁盘"},
      {1258291, 40 << 20, false, false, "1.2 / 40 MB"},
      {0, 5 << 20, false, false, "0.0 / 5.0 MB"},
      {300 << 10, 800 << 10, false, false, "300 / 800 KB"},
      {1, 1000, false, false, "1 / 1 KB"},
      {40 << 20, 40 << 20, true, false, "正在打开"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ImagePickerController::readingProgress(c.bytes, c.expected, c.opening, c.waiting), c.says);
  }
}

// Thumbnails made in one opening of the picker show in the next without a read.
TEST_F(ImagePickerControllerTest, ThumbnailsComeBackWithoutAReadOnASecondOpening) {
  for (int i = 0; i < 3; ++i) folder.putPng(kit::format("p%d.png", i), *kit::Image::filled(20, 20, 0, 0, 0));
  lz::test::HeldFileReads reads("Pictures/", UINT64_MAX);  // counts, holds nothing
  for (int opening = 0; opening < 2; ++opening) {
    SCOPED_TRACE(opening);
    openPicker();
    std::size_t shown = 0;
    for (const auto& cell : driver.findAll<kit::PhotoGridCell>()) shown += cell->thumbnailView()->image() ? 1 : 0;
    EXPECT_EQ(shown, 3u);
    EXPECT_EQ(reads.startsOf("Pictures/p"), 3u);
    driver.show(nullptr);
  }
}

// A file gone between the listing and its reading cannot be opened: so say its cell and a tap,
// not that it is damaged.
TEST_F(ImagePickerControllerTest, AFileThatCannotBeOpenedIsNamedSo) {
  const std::string gone = folder.putPng("gone.png", *kit::Image::filled(20, 20, 0, 0, 0));
  folder.putPng("kept.png", *kit::Image::filled(20, 20, 0, 0, 0));
  auto screen = std::make_shared<PickingScreen>();
  driver.show(screen);
  screen->openPicker(false);
  ASSERT_TRUE(kit::RunLoop::main().runUntil(
      [] { return ImagePickerController::current() && ImagePickerController::current()->isFolderListed(); }, 30));
  std::filesystem::remove(gone);  // listed, not yet laid out: no thumbnail asked for
  driver.pump();
  auto cell = cellNamed("gone.png");
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->problemLabel()->text(), "无法打开");
  ASSERT_TRUE(driver.tap("gone.png"));
  EXPECT_EQ(pickerMessage(), "无法打开“gone.png”：文件无法读取");
  EXPECT_FALSE(screen->picked);
}

// The tapped file is read on a worker thread; what comes back after the person cancelled, or
// tapped another picture, is not handed over. While the workers are held the picker is
// driven through what its taps call (the driver's taps wait for the workers).
TEST_F(ImagePickerControllerTest, ATappedPictureIsReadOffTheMainLoopAndOnlyTheLatestTapCounts) {
  folder.putPng("a.png", *kit::Image::filled(30, 20, 200, 0, 0));
  folder.putJpeg("b.jpg", *kit::Image::filled(48, 32, 0, 0, 200));
  auto screen = openPicker();
  const auto turnTheLoop = [] {
    for (int i = 0; i < 5; ++i) kit::RunLoop::main().runOnce();
  };
  {
    auto picker = ImagePickerController::current();
    ASSERT_TRUE(picker);
    lz::test::HeldWorkers held;
    picker->pickPictureAt(0);
    picker->pickPictureAt(1);
    turnTheLoop();
    EXPECT_FALSE(screen->picked);
    EXPECT_EQ(ImagePickerController::current(), picker);
  }
  driver.pump();
  ASSERT_TRUE(screen->picked);
  ASSERT_TRUE(screen->picked->originalImage);
  EXPECT_EQ(screen->picked->originalImage->pixelWidth(), 48);

  screen->picked.reset();
  screen->openPicker(false);
  driver.pump();
  {
    auto picker = ImagePickerController::current();
    ASSERT_TRUE(picker);
    lz::test::HeldWorkers held;
    picker->pickPictureAt(0);
    turnTheLoop();
    picker->cancel();
  }
  driver.pump();
  EXPECT_FALSE(screen->picked);
  EXPECT_FALSE(ImagePickerController::current());
  EXPECT_EQ(driver.topScreen(), screen);
}

TEST_F(ImagePickerControllerTest, ANoticeKeepsClearOfItsBoxsEdgesAndShowsAllOfALongName) {
  std::string longChinese;
  for (int i = 0; i < 80; ++i) longChinese += "长";
  const std::string names[] = {"x.jpg", longChinese + ".jpg", std::string(200, 'a') + ".jpg"};
  for (const auto& name : names) folder.putBytes(name, {0xFF, 0xD8, 0xFF, 0xE0, 0, 2});
  openPicker();
  auto picker = ImagePickerController::current();
  ASSERT_TRUE(picker);
  const kit::Rect pickerArea = picker->view()->bounds();
  for (const auto& name : names) {
    SCOPED_TRACE(name.substr(0, 12));
    const auto& shown = picker->pictureNames();
    const auto at = std::find(shown.begin(), shown.end(), name);
    ASSERT_NE(at, shown.end());
    picker->pickPictureAt(at - shown.begin());
    driver.pump();
    const std::string says = kit::ImagePickerController::refusal(kit::PictureFile::Problem::Broken, name);
    ASSERT_EQ(pickerMessage(), says);
    auto label = std::dynamic_pointer_cast<kit::Label>(driver.find(says));
    ASSERT_TRUE(label);
    auto box = label->superview();
    ASSERT_TRUE(box);
    const kit::Rect text = label->frame();
    EXPECT_GE(text.minX(), 8) << "clear of the box's left edge";
    EXPECT_GE(text.minY(), 8) << "and of its top";
    EXPECT_LE(text.maxX(), box->bounds().width() - 8) << "and of its right edge";
    EXPECT_LE(text.maxY(), box->bounds().height() - 8) << "and of its bottom";
    const double needed = label->sizeThatFits(kit::Size{text.width(), kit::TextMeasure::kUnbounded}).height;
    EXPECT_LE(needed, text.height() + 0.5) << "every line of the text shown";
    const kit::Rect boxInPicker = box->convertRectToView(box->bounds(), picker->view().get());
    EXPECT_GE(boxInPicker.minX(), pickerArea.minX());
    EXPECT_GE(boxInPicker.minY(), pickerArea.minY());
    EXPECT_LE(boxInPicker.maxX(), pickerArea.maxX());
    EXPECT_LE(boxInPicker.maxY(), pickerArea.maxY()) << "the box inside the picker";
  }
}

// A notice goes by itself once its time is up; a newer one takes the older's place, and its time
// begins when it shows.
TEST_F(ImagePickerControllerTest, ANoticeGoesWhenItsTimeIsUpAndANewerOneHasItsWholeTime) {
  for (const char* name : {"a.jpg", "b.jpg"}) folder.putBytes(name, {0xFF, 0xD8, 0xFF, 0xE0, 0, 2});
  openPicker();
  const auto says = [](const char* name) {
    return ImagePickerController::refusal(kit::PictureFile::Problem::Broken, name);
  };
  constexpr double kMoment = 0.1;

  ASSERT_TRUE(driver.tap("a.jpg"));
  EXPECT_EQ(pickerMessage(), says("a.jpg"));
  driver.advance(ImagePickerController::kNoticeDuration - kMoment);
  EXPECT_TRUE(driver.isShown(says("a.jpg"))) << "not before its time";

  ASSERT_TRUE(driver.tap("b.jpg"));
  EXPECT_EQ(pickerMessage(), says("b.jpg"));
  EXPECT_FALSE(driver.isShown(says("a.jpg")));
  driver.advance(ImagePickerController::kNoticeDuration - kMoment);
  EXPECT_EQ(pickerMessage(), says("b.jpg")) << "the older notice's time is not the newer's";
  EXPECT_TRUE(driver.isShown(says("b.jpg")));

  driver.advance(kMoment);
  EXPECT_EQ(pickerMessage(), "");
  EXPECT_FALSE(driver.isShown(says("b.jpg")));
  ASSERT_TRUE(ImagePickerController::current()) << "the picker stays";
}

// The notice only tells: a tap where it covers a photo picks that photo while the notice shows.
TEST_F(ImagePickerControllerTest, ATapWhereTheNoticeCoversAPhotoPicksThatPhoto) {
  folder.putBytes("a-broken.jpg", {0xFF, 0xD8, 0xFF, 0xE0, 0, 2});
  // Enough rows to reach under the notice; each photo known by its width.
  for (int i = 0; i < 31; ++i) folder.putPng(kit::format("p%02d.png", i), *kit::Image::filled(10 + i, 8, 0, 0, 0));
  auto screen = openPicker();
  ASSERT_TRUE(driver.tap("a-broken.jpg"));
  const std::string says = ImagePickerController::refusal(kit::PictureFile::Problem::Broken, "a-broken.jpg");
  auto notice = driver.find(says);
  ASSERT_TRUE(notice);
  const kit::Rect box = notice->superview()->convertRectToView(notice->superview()->bounds(), nullptr);

  // The photo the notice covers most, tapped in the middle of what the notice covers of it.
  std::string covered;
  kit::Point under{};
  double mostCovered = 0;
  for (const auto& cell : driver.findAll<kit::PhotoGridCell>()) {
    if (cell->name().empty()) continue;
    const kit::Rect r = cell->convertRectToView(cell->bounds(), nullptr);
    const double left = std::max(r.minX(), box.minX()), right = std::min(r.maxX(), box.maxX());
    const double top = std::max(r.minY(), box.minY()), bottom = std::min(r.maxY(), box.maxY());
    if (right <= left || bottom <= top || (right - left) * (bottom - top) <= mostCovered) continue;
    mostCovered = (right - left) * (bottom - top);
    covered = cell->name();
    under = kit::Point{(left + right) / 2, (top + bottom) / 2};
  }
  ASSERT_FALSE(covered.empty()) << "the notice covers a photo";

  EXPECT_TRUE(driver.isShown(says));
  driver.tapAt(under);
  ASSERT_TRUE(screen->picked) << covered << " was not picked";
  ASSERT_TRUE(screen->picked->originalImage);
  EXPECT_EQ(screen->picked->originalImage->pixelWidth(), 10 + std::stoi(covered.substr(1, 2)));
}

TEST_F(ImagePickerControllerTest, AnEmptyOrMissingFolderIsSaidInThePicker) {
  folder.makeFolder();
  folder.putBytes("notes.txt", {'x'});
  openPicker();
  EXPECT_EQ(pickerMessage(), "这个文件夹中没有图片（PNG 或 JPEG）\n" + folder.path().string());
  driver.show(nullptr);

  kit::PhotoLibrary::setConfiguredFolder((folder.path() / "gone").string());
  openPicker();
  EXPECT_EQ(pickerMessage(), "无法打开图片文件夹\n" + (folder.path() / "gone").string());
  EXPECT_TRUE(driver.isShown("gone"));
}

TEST_F(ImagePickerControllerTest, AFolderOfHundredsOfPicturesMakesThumbnailsOnlyForWhatIsShown) {
  for (int i = 0; i < 300; ++i) {
    folder.putPng(kit::format("p%03d.png", i), *kit::Image::filled(8, 8, static_cast<std::uint8_t>(i), 0, 0));
  }
  openPicker();
  auto picker = ImagePickerController::current();
  ASSERT_TRUE(picker);
  EXPECT_EQ(picker->pictureNames().size(), 300u);
  const std::size_t shown = picker->gridView()->visibleCells().size();
  EXPECT_GT(shown, 0u);
  EXPECT_LT(shown, 60u);
  EXPECT_EQ(picker->thumbnails()->cachedCount(), shown);
  kit::RunLoop::main().advance(5);
  EXPECT_EQ(kit::RunLoop::main().timerCount(), 0u) << "the picker at rest wakes nothing";
}

// Closing the picker lets go of the thumbnails it asked for and of the picture tapped: the
// calls waiting go at once, and none of them is read once the held reads are released.
TEST_F(ImagePickerControllerTest, AClosedPickerReadsNothingMoreOfWhatItAskedFor) {
  for (int i = 0; i < 300; ++i) {
    folder.putPng(kit::format("p%03d.png", i), *kit::Image::filled(8, 8, static_cast<std::uint8_t>(i), 0, 0));
  }
  lz::test::HeldFileReads reads("Pictures/p");
  auto screen = openPickerWithoutWaiting();
  auto picker = ImagePickerController::current();
  ASSERT_TRUE(picker);
  ASSERT_TRUE(turnUntil([&] { return picker->isFolderListed(); }));
  turnTheLoop();
  ASSERT_TRUE(reads.waitForHeld(1));
  picker->gridView()->setContentOffset(kit::Point{0, picker->gridView()->contentSize().height / 2});
  turnTheLoop();
  EXPECT_GT(picker->thumbnails()->queuedCount(kit::DriveCalls::Urgency::Shown), 0u);
  EXPECT_GT(picker->thumbnails()->queuedCount(kit::DriveCalls::Urgency::Later), 0u) << "the first view's went down";
  picker->pickPictureAt(299);
  picker->cancel();
  finishTransitions();
  EXPECT_FALSE(ImagePickerController::current());
  EXPECT_FALSE(screen->picked);
  EXPECT_EQ(picker->thumbnails()->queuedCount(), 0u);
  EXPECT_EQ(kit::PictureReads::shared().underWayCount(), 0u);
  EXPECT_EQ(kit::DriveCalls::shared().waitingCount(), 0u);
  const std::size_t begun = reads.startsOf("Pictures/p");
  reads.release();
  ASSERT_TRUE(turnUntil([] { return kit::DriveCalls::shared().isIdle() && kit::BackgroundQueue::shared().isIdle(); }));
  EXPECT_EQ(reads.startsOf("Pictures/p"), begun);
  EXPECT_EQ(picker->thumbnails()->cachedCount(), 0u);
}

// A folder the settings name is the picker's title at once, while its drive keeps the listing
// waiting.
TEST_F(ImagePickerControllerTest, AFolderTheSettingsNameIsTheTitleBeforeItIsListed) {
  folder.putPng("a.png", *kit::Image::filled(30, 20, 200, 0, 0));
  auto screen = std::make_shared<PickingScreen>();
  driver.show(screen);
  std::shared_ptr<ImagePickerController> picker;
  {
    lz::test::HeldCallThreads held(kit::PhotoLibrary::drive());
    screen->openPicker(false);
    finishTransitions();
    picker = ImagePickerController::current();
    ASSERT_TRUE(picker);
    EXPECT_FALSE(picker->isFolderListed());
    EXPECT_EQ(picker->title(), "Pictures");
    EXPECT_TRUE(driver.isShown("Pictures"));
  }
  ASSERT_TRUE(turnUntil([&] { return picker->isFolderListed(); }));
  EXPECT_EQ(picker->pictureNames(), std::vector<std::string>{"a.png"});
}

}  // namespace
