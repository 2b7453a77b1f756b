// The photo library and the camera of the desktop program on the sample server: an audit
// photo picked from the pictures folder (and a pick cancelled), an invitation code saved to the
// album as a file, and a code read from the camera's picture into the registration.
#include "JourneyTest.h"
#include "account/AuditViewController.h"
#include "account/InvitationCodeVC.h"
#include "account/RegisterViewController.h"
#include "app/DesktopMedia.h"
#include "kit/foundation/RunLoop.h"
#include "kit/media/CaptureDevice.h"
#include "kit/media/CodeDetector.h"
#include "kit/media/ImageCodec.h"
#include "kit/ui/ImagePickerController.h"
#include "kit/ui/PhotoAlbum.h"
#include "kit/ui/PhotoLibrary.h"
#include "support/sample/SamplePhotos.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

namespace lz::test {
namespace {

// Each journey puts the outside world in place first and only then starts the app. SetUp fills the
// test's own pictures folder, installMedia points the desktop media at it, and the login or the
// welcome screen follows. From there the journeys act through the screens and check the far end as
// well: the bytes the server received, the file written to disk, or the text that arrived in a
// field.
class PhotoJourneyTest : public JourneyTest {
 protected:
  void SetUp() override {
    JourneyTest::SetUp();
    // The pictures have to lie in the folder before a journey opens the picker or the camera on
    // it. A fatal failure in SetUp keeps the test body from running, so no journey goes on without
    // them.
    ASSERT_TRUE(SamplePhotos::write(environment_.picturesFolder().string()));
  }

  // The desktop program's media as the settings make them, the pictures folder the test's own.
  void installMedia(std::map<std::string, std::string> values = {}) {
    // emplace leaves an existing entry alone, so a caller that passes its own LANZHI_PICTURES
    // keeps it; otherwise the test's folder is filled in. The camera journey thus hands over one
    // setting and ends up with two.
    values.emplace("LANZHI_PICTURES", environment_.picturesFolder().string());
    environment_.useSettings(values);
    std::optional<std::string> told;
    DesktopMedia::install(AppSettings::shared(), [&](const std::string& problem) { told = problem; });
    // The result comes through a callback, so the main loop is turned until it has reported, or
    // until the limit of 30 is reached.
    kit::RunLoop::main().runUntil([&] { return told.has_value(); }, 30);
    // An empty text means that no problem was reported. An optional without a value does not equal
    // "", so a callback that never came fails here just as a reported problem does.
    ASSERT_EQ(told, "");
  }

  // Goes from the audit screen through the choice of source to the open picker. The journey calls
  // it twice, so the picker must be closed again before the second call.
  void openPhotoSheet(AuditViewController& audit) {
    ASSERT_TRUE(driver_.tap(audit.inhandButton()));
    ASSERT_TRUE(tapAlertButton("从相册选择"));
    ASSERT_TRUE(kit::ImagePickerController::current()) << "the picker is up";
  }
};

TEST_F(PhotoJourneyTest, AnAuditPhotoIsPickedFromThePicturesFolderAfterAPickWasCancelled) {
  installMedia();
  // Her papers are under review again, so the profile tab offers "审核资料".
  sample().inspect([](SampleState& state) { return state.agent(SampleSeed::kMainAgent)->auditStatus = 1; });
  logIn(SampleSeed::kMainAgent);
  openProfileRow("审核资料");
  auto audit = driver_.topScreenAs<AuditViewController>();
  ASSERT_TRUE(audit);

  openPhotoSheet(*audit);
  EXPECT_TRUE(driver_.isShown("Pictures")) << "the folder's name as the title";
  ASSERT_TRUE(driver_.tap("取消"));
  driver_.pump();
  EXPECT_FALSE(kit::ImagePickerController::current());
  EXPECT_EQ(driver_.topScreen(), audit);
  // The cancelled pick must leave nothing behind. This also gives the second pick its meaning: the
  // data found after it can only come from that pick.
  EXPECT_FALSE(audit->photoData());

  openPhotoSheet(*audit);
  ASSERT_TRUE(driver_.tap("sunrise.jpg"));
  driver_.pump();
  EXPECT_FALSE(kit::ImagePickerController::current());
  ASSERT_TRUE(audit->photoData());
  // Shown at the size of its button (160 x 110 points), sent whole.
  EXPECT_EQ(audit->inhandButton()->currentImage()->size(), (kit::Size{160, 110}));

  ASSERT_TRUE(driver_.tapRightBarItem());
  settle();
  EXPECT_EQ(lastMessage(), "提交成功，请等待审核");
  // The agent's record names the upload, and that name is the key to the bytes among the server's
  // uploads. It can be read only after settle, when the submission has been answered.
  const std::string upload = agent(SampleSeed::kMainAgent).inhand;
  const auto sent = sample().inspect([&](SampleState& state) { return state.uploads[upload]; });
  auto photo = kit::ImageCodec::decode(sent);
  ASSERT_TRUE(photo) << "the server holds the photo";
  // 640 x 480 pixels is far more than the 160 x 110 preview on the button, so the check would fail
  // if the reduced picture were sent instead of the picked one.
  EXPECT_EQ(photo->pixelWidth(), 640);
  EXPECT_EQ(photo->pixelHeight(), 480);
}

TEST_F(PhotoJourneyTest, AnInvitationCodeSavedToTheAlbumIsAFileThatHoldsTheCode) {
  installMedia();
  logIn(SampleSeed::kMainAgent);
  openHomeTile("邀请码");
  auto codes = driver_.topScreenAs<InvitationCodeVC>();
  ASSERT_TRUE(codes);
  ASSERT_TRUE(driver_.tap(driver_.find<kit::Button>("保存图片")));
  settle();
  EXPECT_EQ(alertMessage(), "二维码图片已经保存到相册！");
  tapAlertButton("OK");

  // The album is a folder inside the pictures folder. The listing does not descend or look above,
  // so the sample pictures beside it are not counted and one saved code means exactly one file.
  const auto album = environment_.picturesFolder() / kit::PhotoLibrary::kAlbumFolderName;
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(album)) files.push_back(entry.path());
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].extension(), ".png");
  auto saved = kit::ImageCodec::decodeFile(files[0].string());
  ASSERT_TRUE(saved);
  const auto found = kit::CodeDetector::detectQRCodes(*saved);
  ASSERT_EQ(found.size(), 1u);
  const auto& list = codes->inviteCodeList();
  // The saved picture is decoded and its text compared with all of her cards, because the journey
  // does not fix which card was on show when the button was tapped.
  EXPECT_TRUE(std::any_of(list.begin(), list.end(), [&](const auto& card) { return card.inviteCode == found[0].stringValue; }))
      << found[0].stringValue << " is one of hers";
}

TEST_F(PhotoJourneyTest, TheCodeInTheCameraPictureIsTheRegistrationsInvitationCode) {
  const auto picture = environment_.picturesFolder() / SamplePhotos::codePictureName(SampleSeed::kInviteCode);
  installMedia({{"LANZHI_CAMERA_PICTURE", picture.string()}});
  startApp();
  ASSERT_TRUE(driver_.tap("新人？点击注册"));
  driver_.pump();
  auto registration = driver_.topScreenAs<RegisterViewController>();
  ASSERT_TRUE(registration);
  ASSERT_TRUE(driver_.tap(registration->scanButton()));
  driver_.pump();
  EXPECT_TRUE(driver_.isShown("扫一扫"));
  // The app's clock is manual and stands still, so the time for a camera picture has to be given
  // by hand. One frame interval is enough for the scanner to read the code and close.
  driver_.advance(kit::CaptureDevice::kPictureFrameInterval);
  driver_.pump();
  EXPECT_EQ(driver_.topScreen(), registration) << "the scanner closed on the code";
  EXPECT_EQ(registration->inviteCodeTextField()->text(), SampleSeed::kInviteCode);
}

}  // namespace
}  // namespace lz::test
