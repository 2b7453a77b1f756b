#include "account/AuditViewController.h"

#include "AccountScreenTest.h"
#include "kit/foundation/RunLoop.h"
#include "kit/media/ImageCodec.h"
#include "kit/media/PngCodec.h"
#include "kit/ui/Screen.h"
#include "support/HeldWorkers.h"

namespace lz::test {
namespace {

const kit::Json kOnFile = {{"cid_name", "韩梅梅"}, {"sex", 1},          {"cid", "110101199001011234"},
                           {"wechat_id", "hmm_01"}, {"wechat_name", "梅梅"}, {"cid_address", "北京东城"},
                           {"now_address", "上海浦东"}};

class AuditViewControllerTest : public AccountScreenTest {
 protected:
  std::shared_ptr<AuditViewController> openWith(const kit::Json& result) {
    reply("GET", "auditUserInfo", {{"done", true}, {"result", result}});
    return open<AuditViewController>();
  }

  // Picks a photo as a person does: the sheet, the album, an edited picture.
  void pickPhoto() {
    ASSERT_TRUE(driver_.tap(driver_.topScreenAs<AuditViewController>()->inhandButton()));
    ASSERT_TRUE(driver_.pressAlertButton("从相册选择"));
    auto picker = kit::ImagePickerController::current();
    ASSERT_TRUE(picker);
    picker->pickImage(photo(), edited());
    driver_.pump();
  }

  void fill(const std::string& placeholder, const std::string& text) { ASSERT_TRUE(driver_.type(placeholder, text)); }

  // Opens the form on a photo on file and turns the loop until its exchanges are over, without
  // waiting for work on the workers (which a test may hold).
  std::shared_ptr<AuditViewController> openOnPhotoWhileWorkersMayWait(const std::string& photoPath) {
    auto onFile = kOnFile;
    onFile["inhand"] = apiUrl(photoPath);
    reply("GET", "auditUserInfo", {{"done", true}, {"result", onFile}});
    navigation_ = std::make_shared<kit::NavigationController>(std::make_shared<BaseViewController>());
    driver_.window().setRootViewController(navigation_);
    auto screen = std::make_shared<AuditViewController>();
    navigation_->pushViewController(screen, false);
    turnUntilExchangesEnd();
    return screen;
  }
  // Serves the form's load with a photo on file at `photoPath`, and shows a navigation for the
  // form to be pushed on.
  void serveAPhotoOnFileAndShowANavigation(const std::string& photoPath) {
    auto onFile = kOnFile;
    onFile["inhand"] = apiUrl(photoPath);
    reply("GET", "auditUserInfo", {{"done", true}, {"result", onFile}});
    navigation_ = std::make_shared<kit::NavigationController>(std::make_shared<BaseViewController>());
    driver_.show(navigation_);
  }
  void turnUntilExchangesEnd() {
    auto& client = kit::HttpClient::shared();
    kit::RunLoop::main().runUntil([&] { return client.isIdle(); }, 10);
    for (int i = 0; i < 10; ++i) kit::RunLoop::main().runOnce(0);
  }

  // A photo of `width` x `height` pixels, as PNG bytes.
  static std::string pngOf(int width, int height) {
    const auto bytes = kit::PngCodec::encode(*kit::Image::filled(width, height, 90, 120, 150));
    return std::string(bytes.begin(), bytes.end());
  }

  // Picks a photo straight through the delegate, as the picker hands it over.
  static void pickThroughTheDelegate(AuditViewController& screen, int side) {
    auto picker = std::make_shared<kit::ImagePickerController>();
    kit::PickedMediaInfo info;
    info.originalImage = photo();
    info.editedImage = kit::Image::filled(side, side, 160, 60, 30);
    screen.imagePickerController(*picker, info);
  }
};

TEST_F(AuditViewControllerTest, TheLoadFillsTheFormAndShowsThePhotoOnFile) {
  reply("GET", "photo.jpg", TestServer::Reply{200, "image/jpeg", jpegOf(photo()), 0});
  auto onFile = kOnFile;
  onFile["inhand"] = apiUrl("photo.jpg");
  auto screen = openWith(onFile);
  EXPECT_EQ(requestsTo("auditUserInfo").at(0).queryValue("token"), kToken);
  EXPECT_EQ(screen->realNameTextField()->text(), "韩梅梅");
  EXPECT_EQ(screen->idCardTextField()->text(), "110101199001011234");
  EXPECT_EQ(screen->wechatTextField()->text(), "hmm_01");
  EXPECT_EQ(screen->wechatNameTextField()->text(), "梅梅");
  EXPECT_EQ(screen->idCardAddressTextField()->text(), "北京东城");
  EXPECT_EQ(screen->nowAddressTextField()->text(), "上海浦东");
  auto shown = screen->inhandButton()->currentImage();
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->pixelWidth(), 64);
  EXPECT_FALSE(screen->photoData());  // shown only, never sent again
}

TEST_F(AuditViewControllerTest, TheLoadedSexSelectsManOnlyForOne) {
  struct Case {
    kit::Json sex;
    const char* gender;
  };
  const Case cases[] = {{1, "1"}, {"1", "1"}, {2, "2"}, {0, "2"}, {"2", "2"}, {kit::Json(), "2"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sex.dump());
    auto result = kOnFile;
    result["sex"] = c.sex;
    auto screen = openWith(result);
    EXPECT_EQ(screen->gender(), c.gender);
    EXPECT_EQ(screen->manButton()->isSelected(), std::string(c.gender) == "1");
    EXPECT_EQ(screen->ladyButton()->isSelected(), std::string(c.gender) == "2");
    EXPECT_EQ(screen->inhandButton()->currentImage(), nullptr);  // no photo on file
  }
}

TEST_F(AuditViewControllerTest, ChecksRunInOrderAndStopAtTheFirstFailure) {
  struct Step {
    const char* placeholder;
    const char* text;
    const char* title;    // of the alert that the form gives before this field is filled
    const char* message;
  };
  const Step steps[] = {
      {"请输入真实姓名", " 韩梅梅 ", "", "姓名不能为空"},
      {"请输入身份证号码", "12", "", "身份证位数不正确"},
      {"请输入微信号", "hmm", "", "微信号不能为空"},
      {"请输入微信名", "梅梅", "", "微信名不能为空"},
      {"请输入身份证地址", "北京", "提示", "身份证地址不能为空"},
      {"请输入现居住地址", "上海", "提示", "现居住地址不能为空"},
  };
  auto screen = openWith(kit::Json::object());
  for (const auto& step : steps) {
    SCOPED_TRACE(step.message);
    fill(step.placeholder, "  \t");  // blank: spaces and tabs count as nothing
    driver_.tap("修改");
    EXPECT_EQ(shownAlert(), std::make_pair(std::string(step.title), std::string(step.message)));
    driver_.pressAlertButton("OK");
    ASSERT_TRUE(driver_.deleteBackward(driver_.find<kit::TextField>("  \t"), 3));
    fill(step.placeholder, step.text);
  }
  driver_.tap("修改");
  EXPECT_EQ(shownAlert(), std::make_pair(std::string(""), std::string("请上传手持证件照")));
  driver_.pressAlertButton("OK");
  settle();
  EXPECT_TRUE(requestsTo("postAuditUserInfo").empty());
}

TEST_F(AuditViewControllerTest, APhotoOnFileIsNotEnoughToSend) {
  openWith(kOnFile);
  ASSERT_TRUE(driver_.tapRightBarItem());  // "保存" acts like "修改"
  EXPECT_EQ(shownAlert(), std::make_pair(std::string(""), std::string("请上传手持证件照")));
}

TEST_F(AuditViewControllerTest, TheFormGoesAsMultipartWithThePhotoAsTheInhandPart) {
  auto screen = openWith(kOnFile);
  fill("韩梅梅", " ");  // a trailing space is kept
  ASSERT_TRUE(driver_.tap("女"));
  pickPhoto();
  EXPECT_FALSE(kit::ImagePickerController::current());
  ASSERT_TRUE(screen->photoData());
  EXPECT_EQ(screen->inhandButton()->currentImage()->pixelWidth(), 40);  // the edited picture

  reply("POST", "postAuditUserInfo", {{"done", true}});
  EXPECT_EQ(progressWhile([&] { ASSERT_TRUE(driver_.tapRightBarItem()); }), "提交中...");
  auto sent = requestsTo("postAuditUserInfo");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].queryValue("token"), kToken);
  auto field = [&](const char* name) {
    const auto* part = sent[0].part(name);
    return part ? part->data : std::string("(none)");
  };
  EXPECT_EQ(field("cid_name"), "韩梅梅 ");
  EXPECT_EQ(field("sex"), "2");
  EXPECT_EQ(field("cid"), "110101199001011234");
  EXPECT_EQ(field("wechat_id"), "hmm_01");
  EXPECT_EQ(field("wechat_name"), "梅梅");
  EXPECT_EQ(field("cid_address"), "北京东城");
  EXPECT_EQ(field("now_address"), "上海浦东");
  const auto* photoPart = sent[0].part("inhand");
  ASSERT_TRUE(photoPart);
  EXPECT_EQ(photoPart->fileName, "inhand.jpeg");
  EXPECT_EQ(photoPart->contentType, "application/octet-stream");
  auto decoded = kit::ImageCodec::decode(photoPart->data);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->pixelWidth(), 40);
  EXPECT_EQ(lastMessage(), "提交成功，请等待审核");
  EXPECT_EQ(driver_.navigationStack().size(), 1u);
}

TEST_F(AuditViewControllerTest, ThePickedPhotoIsEncodedAndShownAsSentOffTheMainLoop) {
  auto screen = openWith(kOnFile);
  const auto before = screen->inhandButton()->currentImage();
  {
    HeldWorkers held;
    kit::ImagePickerController picker;
    kit::PickedMediaInfo info;
    info.originalImage = photo();
    info.editedImage = edited();
    screen->imagePickerController(picker, info);
    for (int i = 0; i < 10; ++i) kit::RunLoop::main().runOnce(0);
    EXPECT_FALSE(screen->photoData()) << "the photo waits for a worker";
    EXPECT_EQ(screen->inhandButton()->currentImage(), before);
  }
  settle();
  ASSERT_TRUE(screen->photoData());
  const auto shown = screen->inhandButton()->currentImage();
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->pixelWidth(), 40);
  const auto sent = kit::ImageCodec::decode(*screen->photoData());
  ASSERT_TRUE(sent);
  EXPECT_EQ(shown->rgba(), sent->rgba()) << "the button shows the photo as it is sent";
}

// A photo larger than the button is shown as sent at the size the button shows it at, made on
// the worker that encodes it, so the frame that first shows it never averages the whole
// picture on the loop; the whole photo is what is sent.
TEST_F(AuditViewControllerTest, APickedPhotoLargerThanTheButtonIsShownAtTheButtonsSizeAndSentWhole) {
  auto screen = openWith(kOnFile);
  kit::ImagePickerController picker;
  kit::PickedMediaInfo info;
  info.originalImage = kit::Image::filled(900, 600, 20, 140, 90);
  info.editedImage = info.originalImage;
  screen->imagePickerController(picker, info);
  settle();
  ASSERT_TRUE(screen->photoData());
  const auto sent = kit::ImageCodec::decode(*screen->photoData());
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->pixelWidth(), 900);
  EXPECT_EQ(sent->pixelHeight(), 600);
  const auto shown = screen->inhandButton()->currentImage();
  ASSERT_TRUE(shown);
  const double scale = kit::Screen::mainScreen().scale();
  EXPECT_EQ(shown->size(), (kit::Size{160, 110}));
  EXPECT_EQ(shown->pixelWidth(), static_cast<int>(160 * scale));
  EXPECT_EQ(shown->pixelHeight(), static_cast<int>(110 * scale));
}

// The photo on file is read on a worker: the loop turns while the read waits for one, and a
// photo larger than the button is kept at the size the button shows it at.
TEST_F(AuditViewControllerTest, ThePhotoOnFileIsDecodedOffTheMainLoopAtTheSizeTheButtonShows) {
  struct Case {
    int width, height;
    kit::Size shown;  // in points
  };
  const Case cases[] = {
      {64, 48, {64, 48}},         // within the button: as it is
      {2000, 1000, {160, 110}},   // squeezed into the button
      {1000, 90, {160, 90}},      // squeezed across only
  };
  const double scale = kit::Screen::mainScreen().scale();
  for (const auto& c : cases) {
    SCOPED_TRACE(kit::format("%d x %d", c.width, c.height));
    reply("GET", "onfile.png", TestServer::Reply{200, "image/png", pngOf(c.width, c.height), 0});
    std::shared_ptr<AuditViewController> screen;
    kit::ImagePtr before;
    {
      HeldWorkers held;
      screen = openOnPhotoWhileWorkersMayWait("onfile.png");
      ASSERT_EQ(requestsTo("onfile.png").size(), 1u);
      before = screen->inhandButton()->currentImage();
      ASSERT_TRUE(before);
      EXPECT_EQ(before->name(), "demo2") << "the photo waits for a worker";
      server_.clearRequests();
    }
    driver_.pump();
    const auto shown = screen->inhandButton()->currentImage();
    ASSERT_TRUE(shown);
    ASSERT_NE(shown, before);
    EXPECT_EQ(shown->size(), c.shown);
    if (c.width <= 160 && c.height <= 110) {
      EXPECT_EQ(shown->pixelWidth(), c.width);
    } else {
      EXPECT_EQ(shown->pixelWidth(), static_cast<int>(c.shown.width * scale));
      EXPECT_EQ(shown->pixelHeight(), static_cast<int>(c.shown.height * scale));
    }
    EXPECT_EQ(shown->rgba()[0], 90);
    EXPECT_EQ(shown->rgba()[2], 150);
  }
}

// The read of the photo on file is the screen's: the screen gone, or a photo picked before the
// photo on file is in, and it never shows.
TEST_F(AuditViewControllerTest, ThePhotoOnFileNeverShowsOnAScreenGoneOrOverAPickedPhoto) {
  reply("GET", "onfile.png", TestServer::Reply{200, "image/png", pngOf(300, 300), 0});
  std::shared_ptr<kit::Button> button;
  {
    HeldWorkers held;
    auto screen = openOnPhotoWhileWorkersMayWait("onfile.png");
    ASSERT_EQ(requestsTo("onfile.png").size(), 1u);
    button = screen->inhandButton();
    navigation_->popViewControllerAnimated(false);
    driver_.window().setRootViewController(nullptr);
    navigation_.reset();
    screen.reset();
  }
  driver_.pump();
  ASSERT_TRUE(button->currentImage());
  EXPECT_EQ(button->currentImage()->name(), "demo2") << "a screen gone shows nothing more";

  // The photo on file comes in after a photo was picked and its encoding ended.
  server_.clearRequests();
  reply("GET", "late.png", TestServer::Reply{200, "image/png", pngOf(300, 300), 0}.heldIf(true));
  serveAPhotoOnFileAndShowANavigation("late.png");
  auto screen = std::make_shared<AuditViewController>();
  navigation_->pushViewController(screen, false);
  settleAllBut(1);
  ASSERT_EQ(server_.heldCount(), 1u);
  pickThroughTheDelegate(*screen, 40);
  driver_.pump();
  ASSERT_EQ(screen->inhandButton()->currentImage()->pixelWidth(), 40);
  releaseHeldAndSettle();
  EXPECT_EQ(screen->inhandButton()->currentImage()->pixelWidth(), 40) << "the photo picked stays";
}

// Two picks: the first one's encoding ends and hands back its answer, the second comes before
// the loop takes that answer. Only the photo picked last is kept and shown.
TEST_F(AuditViewControllerTest, OfTwoPicksInARowOnlyTheLastIsKeptAndShown) {
  auto screen = openWith(kOnFile);
  const auto before = screen->inhandButton()->currentImage();
  pickThroughTheDelegate(*screen, 30);
  {
    HeldWorkers held;  // holds both workers once the first encoding has ended
    pickThroughTheDelegate(*screen, 20);
    for (int i = 0; i < 10; ++i) kit::RunLoop::main().runOnce(0);
    EXPECT_FALSE(screen->photoData()) << "the first photo is neither kept";
    EXPECT_EQ(screen->inhandButton()->currentImage(), before) << "nor shown";
  }
  settle();
  ASSERT_TRUE(screen->photoData());
  const auto kept = kit::ImageCodec::decode(*screen->photoData());
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->pixelWidth(), 20);
  EXPECT_EQ(screen->inhandButton()->currentImage()->pixelWidth(), 20);
}

// The photo on file waits for a picture slot: four of them held by their server leave the
// screens' requests free, so a fifth form still loads.
TEST_F(AuditViewControllerTest, PhotosOnFileHeldByTheirServerHoldNoRequest) {
  reply("GET", "held.png", TestServer::Reply{200, "image/png", pngOf(8, 8), 0}.heldIf(true));
  serveAPhotoOnFileAndShowANavigation("held.png");
  for (std::size_t held = 1; held <= 4; ++held) {
    navigation_->pushViewController(std::make_shared<AuditViewController>(), false);
    settleAllBut(held);
    ASSERT_EQ(server_.heldCount(), held);
  }
  auto fifth = std::make_shared<AuditViewController>();
  navigation_->pushViewController(fifth, false);
  EXPECT_TRUE(kit::RunLoop::main().runUntil([&] { return fifth->realNameTextField()->text() == "韩梅梅"; }, 10))
      << "the fifth form loads while four photos on file are held";
  EXPECT_EQ(requestsTo("auditUserInfo").size(), 5u);
  EXPECT_EQ(kit::HttpClient::shared().runningCount(kit::HttpLane::Requests), 0u);
}

// Leaving the screen cuts the transfer of its photo on file: the server sees the connection
// closed before the photo's last byte.
TEST_F(AuditViewControllerTest, LeavingTheScreenCutsThePhotoOnFilesTransfer) {
  TestServer::Reply dripping{200, "image/png", pngOf(30, 30), 0};
  dripping.held = true;
  dripping.dripSecondsPerByte = 0.002;
  reply("GET", "dripping.png", dripping);
  serveAPhotoOnFileAndShowANavigation("dripping.png");
  auto screen = std::make_shared<AuditViewController>();
  navigation_->pushViewController(screen, false);
  settleAllBut(1);
  ASSERT_EQ(server_.heldCount(), 1u);
  auto& client = kit::HttpClient::shared();
  ASSERT_EQ(client.runningCount(), 1u);

  const std::size_t cutsBefore = server_.cutCount();
  navigation_->popViewControllerAnimated(false);
  screen.reset();
  driver_.pump();
  EXPECT_EQ(client.runningCount(), 0u) << "the screen gone, its transfer goes";
  server_.releaseHeld();
  EXPECT_TRUE(server_.waitForCuts(cutsBefore + 1, 10)) << "the server sees the connection closed";
}

TEST_F(AuditViewControllerTest, ARefusalKeepsTheFormAndThePhotoForAnotherTry) {
  auto screen = openWith(kOnFile);
  pickPhoto();
  reply("POST", "postAuditUserInfo", {{"done", false}, {"error", {{"message", "身份证号已存在"}}}});
  driver_.tap("修改");
  settle();
  EXPECT_EQ(lastMessage(), "身份证号已存在");
  EXPECT_EQ(driver_.topScreen(), screen);
  EXPECT_TRUE(screen->photoData());

  reply("POST", "postAuditUserInfo", {{"done", true}});
  driver_.tap("修改");
  settle();
  ASSERT_EQ(requestsTo("postAuditUserInfo").size(), 2u);
  EXPECT_NE(requestsTo("postAuditUserInfo")[1].part("inhand"), nullptr);
}

TEST_F(AuditViewControllerTest, ASecondTapWhileTheFormIsSentSendsNothing) {
  openWith(kOnFile);
  pickPhoto();
  reply("POST", "postAuditUserInfo", {{"done", false}, {"error", {{"message", "稍后再试"}}}});
  progressWhile([&] {
    driver_.tapRightBarItem();
    driver_.tapRightBarItem();
  });
  EXPECT_EQ(requestsTo("postAuditUserInfo").size(), 1u);
  // Once the reply is in, the form can be sent again.
  driver_.tapRightBarItem();
  settle();
  EXPECT_EQ(requestsTo("postAuditUserInfo").size(), 2u);
}

TEST_F(AuditViewControllerTest, TheSheetOffersTheCameraOnlyWhenThereIsOne) {
  struct Case {
    bool camera;
    std::vector<std::string> buttons;
    std::vector<std::pair<std::string, kit::ImagePickerSourceType>> opens;
  };
  const Case cases[] = {
      {false, {"从相册选择", "取消"}, {{"从相册选择", kit::ImagePickerSourceType::SavedPhotosAlbum}}},
      {true,
       {"拍照", "从相册中选择", "取消"},
       {{"拍照", kit::ImagePickerSourceType::Camera}, {"从相册中选择", kit::ImagePickerSourceType::PhotoLibrary}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.camera);
    kit::ImagePickerController::setSourceTypeAvailable(kit::ImagePickerSourceType::Camera, c.camera);
    auto screen = openWith(kOnFile);
    driver_.tap(screen->inhandButton());
    auto sheet = driver_.alert();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->title(), "请选择上传方式");
    EXPECT_EQ(sheet->buttonTitles(), c.buttons);
    driver_.pressAlertButton("取消");
    EXPECT_FALSE(kit::ImagePickerController::current());
    for (const auto& [choice, source] : c.opens) {
      driver_.tap(screen->inhandButton());
      driver_.pressAlertButton(choice);
      auto picker = kit::ImagePickerController::current();
      ASSERT_TRUE(picker);
      EXPECT_EQ(picker->sourceType(), source);
      EXPECT_TRUE(picker->allowsEditing());
      picker->cancel();
      driver_.pump();
    }
  }
}

}  // namespace
}  // namespace lz::test
