#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Value.h"
#include "kit/media/ImageCodec.h"
#include "kit/ui/ImagePickerController.h"
#include "kit/ui/Label.h"
#include "kit/ui/PhotoAlbum.h"
#include "kit/ui/PhotoGridCell.h"
#include "kit/ui/TextMeasure.h"
#include "kit/ui/Window.h"
#include "support/CraftedJpeg.h"
#include "support/HeldWorkers.h"
#include "support/ManyScanJpeg.h"
#include "support/PictureFolder.h"
#include "support/ScreenDriver.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>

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
  void TearDown() override { ImagePickerController::resetAvailability(); }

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

// The folder is listed on a worker thread: with the workers held the picker opens, the loop
// turns and the grid stays empty, and a free worker's listing fills it. A picker closed before
// its folder was listed takes nothing from the listing.
TEST_F(ImagePickerControllerTest, TheFolderIsListedOffTheMainLoopAndOnlyForAPickerStillOpen) {
  folder.putPng("a.png", *kit::Image::filled(30, 20, 200, 0, 0));
  folder.putJpeg("b.jpg", *kit::Image::filled(48, 32, 0, 0, 200));
  auto screen = std::make_shared<PickingScreen>();
  driver.show(screen);
  const auto turnTheLoop = [this] {
    for (int i = 0; i < 5; ++i) {
      kit::RunLoop::main().runOnce();
      driver.window().layoutIfNeeded();
    }
  };
  const auto namedCells = [this] {
    std::vector<std::string> names;
    for (const auto& cell : driver.findAll<kit::PhotoGridCell>()) {
      if (!cell->name().empty()) names.push_back(cell->name());
    }
    std::sort(names.begin(), names.end());
    return names;
  };
  std::shared_ptr<ImagePickerController> picker;
  {
    lz::test::HeldWorkers held;
    screen->openPicker(false);
    turnTheLoop();
    picker = ImagePickerController::current();
    ASSERT_TRUE(picker);
    EXPECT_EQ(driver.topScreen(), picker);
    EXPECT_FALSE(picker->isFolderListed());
    EXPECT_TRUE(namedCells().empty());
    EXPECT_EQ(picker->message(), "") << "no word of an empty folder before it is listed";
  }
  driver.pump();
  EXPECT_TRUE(picker->isFolderListed());
  EXPECT_EQ(namedCells(), (std::vector<std::string>{"a.png", "b.jpg"}));

  picker->cancel();
  driver.pump();
  {
    lz::test::HeldWorkers held;
    screen->openPicker(false);
    turnTheLoop();
    picker = ImagePickerController::current();
    ASSERT_TRUE(picker);
    picker->cancel();
    turnTheLoop();
  }
  driver.pump();
  EXPECT_FALSE(ImagePickerController::current());
  EXPECT_FALSE(picker->isFolderListed());
  EXPECT_TRUE(picker->pictureNames().empty());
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
}

// Closing the picker lets go of the thumbnails it asked for and of the picture tapped: none of
// them is read once the workers are free.
TEST_F(ImagePickerControllerTest, AClosedPickerReadsNothingMoreOfWhatItAskedFor) {
  for (int i = 0; i < 300; ++i) {
    folder.putPng(kit::format("p%03d.png", i), *kit::Image::filled(8, 8, static_cast<std::uint8_t>(i), 0, 0));
  }
  auto screen = openPicker();
  auto picker = ImagePickerController::current();
  ASSERT_TRUE(picker);
  const std::size_t madeWhileOpen = picker->thumbnails()->cachedCount();
  {
    lz::test::HeldWorkers held;
    picker->gridView()->setContentOffset(kit::Point{0, picker->gridView()->contentSize().height / 2});
    driver.window().layoutIfNeeded();
    for (int i = 0; i < 5; ++i) kit::RunLoop::main().runOnce();
    EXPECT_GT(picker->thumbnails()->queuedCount(), 0u);
    picker->pickPictureAt(299);
    picker->cancel();
  }
  driver.pump();
  EXPECT_FALSE(ImagePickerController::current());
  EXPECT_FALSE(screen->picked);
  EXPECT_EQ(picker->thumbnails()->queuedCount(), 0u);
  EXPECT_EQ(picker->thumbnails()->cachedCount(), madeWhileOpen);
}

TEST(PhotoAlbumTest, SavesReportsRefusalAndMissingImageAsErrors) {
  lz::test::PictureFolder folder;
  kit::PhotoAlbum::reset();
  auto image = kit::Image::filled(2, 2, 0, 0, 0);
  std::vector<std::optional<std::string>> errors;
  auto record = [&](kit::ImagePtr, std::optional<std::string> error) { errors.push_back(error); };

  kit::PhotoAlbum::writeImageToSavedPhotosAlbum(image, record);
  EXPECT_TRUE(errors.empty());  // reported on a later turn
  kit::PhotoAlbum::setRefusal("denied");
  kit::PhotoAlbum::writeImageToSavedPhotosAlbum(image, record);
  kit::PhotoAlbum::setRefusal(std::nullopt);
  kit::PhotoAlbum::writeImageToSavedPhotosAlbum(nullptr, record);
  ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return errors.size() == 3; }, 30));

  // A save's answer comes once its file is written; a refusal's at once, on a later turn.
  EXPECT_EQ(errors, (std::vector<std::optional<std::string>>{"denied", kit::PhotoAlbum::kNoImageError, std::nullopt}));
  EXPECT_EQ(kit::PhotoAlbum::savedImages(), std::vector<kit::ImagePtr>{image});
  kit::PhotoAlbum::reset();
}

TEST(PhotoAlbumTest, SavesCompletePngFilesUnderNewNamesInAPrivateFolder) {
  lz::test::PictureFolder folder;
  kit::PhotoAlbum::reset();
  auto first = kit::Image::filled(3, 2, 10, 20, 30);
  auto second = kit::Image::filled(5, 5, 40, 50, 60);
  std::vector<std::optional<std::string>> errors;
  auto record = [&](kit::ImagePtr, std::optional<std::string> error) { errors.push_back(error); };
  kit::PhotoAlbum::writeImageToSavedPhotosAlbum(first, record);
  kit::PhotoAlbum::writeImageToSavedPhotosAlbum(second, record);  // the same second: another name
  ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return errors.size() == 2; }, 30));
  ASSERT_EQ(errors, (std::vector<std::optional<std::string>>{std::nullopt, std::nullopt}));

  const auto files = folder.albumFiles();
  ASSERT_EQ(files.size(), 2u);
  ASSERT_EQ(kit::PhotoAlbum::savedFiles().size(), 2u);
  // Each save's file holds its picture, whichever was written first.
  for (std::size_t i = 0; i < 2; ++i) {
    const std::string& file = kit::PhotoAlbum::savedFiles()[i];
    EXPECT_EQ(std::filesystem::path(file).parent_path(), folder.albumPath());
    auto reread = kit::ImageCodec::decodeFile(file);
    ASSERT_TRUE(reread);
    EXPECT_EQ(reread->rgba(), kit::PhotoAlbum::savedImages()[i]->rgba());
  }
  const auto perms = std::filesystem::status(folder.albumPath()).permissions();
  EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
            std::filesystem::perms::none);
  kit::PhotoAlbum::reset();
}

TEST(PhotoAlbumTest, AFolderThatCannotBeWrittenReportsAnErrorAndLeavesNoFile) {
  lz::test::PictureFolder folder;
  kit::PhotoAlbum::reset();
  // A file where the album's folder should be: no one, root included, can write in it.
  folder.putBytes(kit::PhotoLibrary::kAlbumFolderName, {'x'});
  std::optional<std::string> error;
  kit::PhotoAlbum::writeImageToSavedPhotosAlbum(kit::Image::filled(2, 2, 0, 0, 0),
                                               [&](kit::ImagePtr, std::optional<std::string> e) { error = e; });
  ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return error.has_value(); }, 30));
  EXPECT_NE(error->find(folder.albumPath().string()), std::string::npos) << *error;
  EXPECT_TRUE(kit::PhotoAlbum::savedFiles().empty());
  EXPECT_TRUE(kit::PhotoAlbum::savedImages().empty());
  kit::PhotoAlbum::reset();
}

}  // namespace
