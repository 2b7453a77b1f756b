#include "kit/foundation/RunLoop.h"
#include "kit/ui/ImagePickerController.h"
#include "kit/ui/PhotoAlbum.h"
#include "support/ScreenDriver.h"

#include <gtest/gtest.h>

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

TEST(PhotoAlbumTest, SavesReportsRefusalAndMissingImageAsErrors) {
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
  kit::RunLoop::main().runOnce();

  ASSERT_EQ(errors.size(), 3u);
  EXPECT_FALSE(errors[0]);
  EXPECT_EQ(errors[1], "denied");
  EXPECT_EQ(errors[2], kit::PhotoAlbum::kNoImageError);
  EXPECT_EQ(kit::PhotoAlbum::savedImages(), std::vector<kit::ImagePtr>{image});
  kit::PhotoAlbum::reset();
}

}  // namespace
