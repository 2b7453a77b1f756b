// Saving to the photo album: complete PNG files under new names in a private folder of the
// library's, every save answered (a refusal, a folder that cannot be used, a drive that does not
// answer within the window), and each save waits on the drive the library's folder reaches.
//
// The completions own what they record (SaveAnswers): one that comes after its test has ended (an
// assertion failed and returned) touches nothing of that test's, and the fixture lets go of every
// save still under way before the library's folder goes.
#include "kit/foundation/BackgroundQueue.h"
#include "kit/foundation/DriveCalls.h"
#include "kit/foundation/RunLoop.h"
#include "kit/media/ImageCodec.h"
#include "kit/media/PictureReads.h"
#include "kit/ui/PhotoAlbum.h"
#include "support/CallsClock.h"
#include "support/HeldCallThreads.h"
#include "support/MountedFuseDrive.h"
#include "support/PictureFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using SaveErrors = std::vector<std::optional<std::string>>;

// What the saves answered, in the order they answered.
struct SaveAnswers {
  SaveErrors errors;
};

class PhotoAlbumTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kit::PhotoAlbum::reset();
    lz::test::CallsClock::reset();
  }
  void TearDown() override {
    kit::DriveCalls::shared().settle();
    kit::BackgroundQueue::shared().settle();
    kit::RunLoop::main().reset();
    lz::test::CallsClock::reset();
    kit::PhotoAlbum::reset();
  }

  kit::PhotoAlbum::Completion recorded() const {
    return [answers = answers_](kit::ImagePtr, std::optional<std::string> error) { answers->errors.push_back(std::move(error)); };
  }
  const SaveErrors& errors() const { return answers_->errors; }
  bool waitForAnswers(std::size_t count) const {
    return kit::RunLoop::main().runUntil([answers = answers_, count] { return answers->errors.size() >= count; }, 30);
  }

  lz::test::PictureFolder folder_;

 private:
  std::shared_ptr<SaveAnswers> answers_ = std::make_shared<SaveAnswers>();
};

TEST_F(PhotoAlbumTest, SavesCompletePngFilesUnderNewNamesInAPrivateFolder) {
  auto first = kit::Image::filled(3, 2, 10, 20, 30);
  auto second = kit::Image::filled(5, 5, 40, 50, 60);
  kit::PhotoAlbum::writeImageToSavedPhotosAlbum(first, recorded());
  kit::PhotoAlbum::writeImageToSavedPhotosAlbum(second, recorded());  // the same second: another name
  ASSERT_TRUE(waitForAnswers(2));
  ASSERT_EQ(errors(), (SaveErrors{std::nullopt, std::nullopt}));

  const auto files = folder_.albumFiles();
  ASSERT_EQ(files.size(), 2u);
  ASSERT_EQ(kit::PhotoAlbum::savedFiles().size(), 2u);
  // Each save's file holds its picture, whichever was written first.
  for (std::size_t i = 0; i < 2; ++i) {
    const std::string& file = kit::PhotoAlbum::savedFiles()[i];
    EXPECT_EQ(std::filesystem::path(file).parent_path(), folder_.albumPath());
    auto reread = kit::ImageCodec::decodeFile(file);
    ASSERT_TRUE(reread);
    EXPECT_EQ(reread->rgba(), kit::PhotoAlbum::savedImages()[i]->rgba());
  }
  const auto perms = std::filesystem::status(folder_.albumPath()).permissions();
  EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
            std::filesystem::perms::none);
}

TEST_F(PhotoAlbumTest, SavesReportsRefusalAndMissingImageAsErrors) {
  auto image = kit::Image::filled(2, 2, 0, 0, 0);
  kit::PhotoAlbum::writeImageToSavedPhotosAlbum(image, recorded());
  EXPECT_TRUE(errors().empty());  // reported on a later turn
  kit::PhotoAlbum::setRefusal("denied");
  kit::PhotoAlbum::writeImageToSavedPhotosAlbum(image, recorded());
  kit::PhotoAlbum::setRefusal(std::nullopt);
  kit::PhotoAlbum::writeImageToSavedPhotosAlbum(nullptr, recorded());
  ASSERT_TRUE(waitForAnswers(3));

  // A save's answer comes once its file is written; a refusal's at once, on a later turn.
  EXPECT_EQ(errors(), (SaveErrors{"denied", kit::PhotoAlbum::kNoImageError, std::nullopt}));
  EXPECT_EQ(kit::PhotoAlbum::savedImages(), std::vector<kit::ImagePtr>{image});
}

TEST_F(PhotoAlbumTest, AFolderThatCannotBeWrittenReportsAnErrorAndLeavesNoFile) {
  // A file where the album's folder should be: no one, root included, can write in it.
  folder_.putBytes(kit::PhotoLibrary::kAlbumFolderName, {'x'});
  kit::PhotoAlbum::writeImageToSavedPhotosAlbum(kit::Image::filled(2, 2, 0, 0, 0), recorded());
  ASSERT_TRUE(waitForAnswers(1));
  ASSERT_TRUE(errors()[0]);
  EXPECT_NE(errors()[0]->find(folder_.albumPath().string()), std::string::npos) << *errors()[0];
  EXPECT_TRUE(kit::PhotoAlbum::savedFiles().empty());
  EXPECT_TRUE(kit::PhotoAlbum::savedImages().empty());
}

// The album's folder is the one its path names: a link in its place is refused.
TEST_F(PhotoAlbumTest, AnAlbumFolderThatIsALinkIsRefusedAndNothingGoesWhereItLeads) {
  folder_.makeFolder();
  const auto elsewhere = folder_.path().parent_path() / "elsewhere";
  std::filesystem::create_directory(elsewhere);
  std::filesystem::create_directory_symlink(elsewhere, folder_.albumPath());

  kit::PhotoAlbum::writeImageToSavedPhotosAlbum(kit::Image::filled(2, 2, 0, 0, 0), recorded());
  ASSERT_TRUE(waitForAnswers(1));
  ASSERT_TRUE(errors()[0]);
  EXPECT_NE(errors()[0]->find(folder_.albumPath().string()), std::string::npos) << *errors()[0];
  EXPECT_TRUE(std::filesystem::is_empty(elsewhere));
  EXPECT_TRUE(std::filesystem::is_symlink(folder_.albumPath()));
  EXPECT_TRUE(kit::PhotoAlbum::savedFiles().empty());
}

// A save into a library whose drive does not answer (every thread it may hold is held) is
// answered within a minute, each press alike.
TEST_F(PhotoAlbumTest, EverySaveIsAnsweredWithinTheWindowWhenItsDriveDoesNotAnswer) {
  folder_.makeFolder();
  {
    lz::test::HeldCallThreads held(kit::PhotoLibrary::drive());
    for (int press = 0; press < 10; ++press) {
      kit::PhotoAlbum::writeImageToSavedPhotosAlbum(kit::Image::filled(4, 4, 0, 0, 0), recorded());
    }
    ASSERT_TRUE(kit::RunLoop::main().runUntil([] { return kit::DriveCalls::shared().waitingCount() == 10; }, 30));
    lz::test::CallsClock::advance(kit::DriveCalls::kLongestRead - std::chrono::seconds(1));
    kit::RunLoop::main().runFor(0.05);
    EXPECT_TRUE(errors().empty()) << "not before the window";
    lz::test::CallsClock::advance(std::chrono::seconds(2));
    ASSERT_TRUE(waitForAnswers(10));
  }
  EXPECT_EQ(errors(), SaveErrors(10, std::string(kit::PhotoAlbum::kNoAnswerError)));
  EXPECT_TRUE(folder_.albumFiles().empty());
}

// The library's folder is a link into another drive (a FUSE drive here), and that drive does not
// answer: the saves wait on it, not on the drive the link lies on, whose files are read meanwhile.
TEST_F(PhotoAlbumTest, SavesIntoALinkedFolderWaitOnTheDriveTheLinkReaches) {
  lz::test::MountedFuseDrive drive;
  SKIP_WITHOUT_A_FUSE_MOUNT(drive);
  struct stat onDrive {};
  ASSERT_EQ(::stat(drive.mount().c_str(), &onDrive), 0);
  const kit::Drive reached = kit::Drive::ofDevice(onDrive.st_dev);
  const auto link = drive.root() / "Pictures";
  std::filesystem::create_directory_symlink(drive.mount(), link);
  kit::PhotoLibrary::setConfiguredFolder(link.string());
  folder_.putPng("local.png", *kit::Image::filled(4, 4, 0, 0, 0));
  ASSERT_NE(folder_.photo("local.png").drive(), reached);

  constexpr std::size_t kSaves = 26;
  {
    lz::test::HeldCallThreads hung(reached);
    for (std::size_t press = 0; press < kSaves; ++press) {
      kit::PhotoAlbum::writeImageToSavedPhotosAlbum(kit::Image::filled(4, 4, 0, 0, 0), recorded());
    }
    ASSERT_TRUE(kit::RunLoop::main().runUntil(
        [&] { return kit::DriveCalls::shared().waitingCount() == kSaves || !errors().empty(); }, 30));
    EXPECT_TRUE(errors().empty()) << "a save was made on another drive: " << errors().front().value_or("saved");
    auto read = std::make_shared<std::optional<kit::PictureReads::Outcome>>();
    kit::PictureReads::shared().want(folder_.photo("local.png"), kit::DriveCalls::Urgency::Shown, 0,
                                     [read](const kit::PictureReads::Outcome& outcome) { *read = outcome; });
    ASSERT_TRUE(kit::RunLoop::main().runUntil([read] { return read->has_value(); }, 30));
    EXPECT_TRUE((*read)->bytes) << "the local file is read while the linked drive hangs";
  }
  // The drive answers again: each save is answered (the drive is read-only here).
  ASSERT_TRUE(waitForAnswers(kSaves));
  EXPECT_EQ(kit::PhotoLibrary::drive(), reached);
}

}  // namespace
