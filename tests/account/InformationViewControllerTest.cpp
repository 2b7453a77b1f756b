/*
 * Checks the profile page end to end: a record goes in as JSON, the page is opened, and its
 * labels, rows, uploads and screen changes are read back. A test scripts the server's replies with
 * reply() before the step that asks for them, then lets work finish with settle() and reads
 * requestsTo(). Pictures are told apart by pixel width: 64 for the record's portrait, 40 for the
 * edited pick, and other widths where a test makes its own. Avatar tests go through the picker's
 * screens or hand a picture straight to the page's picker callback, which allows odd sizes and
 * exact timing.
 */
#include "account/InformationViewController.h"

#include "AccountScreenTest.h"
#include "account/EditWechatViewController.h"
#include "kit/foundation/RunLoop.h"
#include "kit/media/ImageCodec.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Window.h"
#include "screen/BaseNavigationController.h"
#include "shell/LoadingViewController.h"
#include "support/HeldWorkers.h"

namespace lz::test {
namespace {

class InformationViewControllerTest : public AccountScreenTest {
 protected:
  // The record is mapped and set before open(), so the page already has it when it is first shown.
  std::shared_ptr<InformationViewController> openWith(kit::Json result) {
    auto screen = std::make_shared<InformationViewController>();
    screen->setInfomationModel(kit::mapObject<InformationModel>(result));
    return open(screen);
  }

  // The mobile number feeds three places: the card, the phone row and the bound-phone row. The
  // portrait points at avatar.jpg on the test server, so a test that looks at the record's picture
  // must script that reply before opening the page.
  kit::Json profile() {
    return {{"cid_name", "李雷"},        {"level_name", "总代理"},     {"mobile", "13800000000"},
            {"wechat_id", "lilei"},      {"now_address", "杭州西湖"}, {"cid", "330102199001011234"},
            {"openid", "AUTH-7"},        {"portrait", apiUrl("avatar.jpg")}};
  }

  // Reads section 0 from top to bottom. A row without a cell gives "(no cell)", which keeps the
  // list aligned with the row numbers and turns the gap into a readable mismatch instead of a null
  // dereference.
  static std::vector<std::string> rowTexts(kit::TableView& table) {
    std::vector<std::string> texts;
    for (long row = 0; row < table.numberOfRowsInSection(0); ++row) {
      auto cell = table.cellForRowAtIndexPath(kit::IndexPath::forRow(row, 0));
      texts.push_back(cell ? cell->textLabel()->text() : "(no cell)");
    }
    return texts;
  }

  // Goes the way a user does: tap the avatar, choose the album, then hand the picker a photo and
  // its edited version. A failed ASSERT here leaves just this helper, and the calling test runs
  // on. The single pump() does not wait for the upload, so callers settle afterwards or wrap the
  // call in progressWhile().
  void pickAvatar() {
    ASSERT_TRUE(driver_.tap(driver_.findFirst<InformationView>()->logoImageView()));
    ASSERT_TRUE(driver_.pressAlertButton("从相册选择"));
    auto picker = kit::ImagePickerController::current();
    ASSERT_TRUE(picker);
    EXPECT_TRUE(picker->allowsEditing());
    EXPECT_EQ(picker->sourceType(), kit::ImagePickerSourceType::SavedPhotosAlbum);
    picker->pickImage(photo(), edited());
    driver_.pump();
  }
};

TEST_F(InformationViewControllerTest, TheCardAndTheRowsShowTheRecordHandedIn) {
  // The served picture is 64 pixels wide, so the width checked below shows that the avatar came
  // from the record's address and not from a default image.
  reply("GET", "avatar.jpg", TestServer::Reply{200, "image/jpeg", jpegOf(photo()), 0});
  auto screen = openWith(profile());
  auto card = screen->informationView();
  EXPECT_EQ(card->nickContentLabel()->text(), "13800000000");
  EXPECT_EQ(card->nameContentLabel()->text(), "李雷");
  EXPECT_EQ(card->levelContentLabel()->text(), "总代理");
  ASSERT_TRUE(card->logoImageView()->image());
  EXPECT_EQ(card->logoImageView()->image()->pixelWidth(), 64);

  // Row 0 of both tables is the heading, so the values start at index 1.
  EXPECT_EQ(rowTexts(*screen->contactTableView()),
            (std::vector<std::string>{"联系方式", "电    话：13800000000", "微信号：lilei", "所在地：杭州西湖"}));
  EXPECT_EQ(rowTexts(*screen->otherTableView()),
            (std::vector<std::string>{"其他信息", "绑定手机：13800000000", "身 份 证：330102199001011234",
                                      "授 权 书：AUTH-7"}));
  EXPECT_EQ(screen->contactTableView()->tag(), 100);
  EXPECT_EQ(screen->otherTableView()->tag(), 101);
}

TEST_F(InformationViewControllerTest, OnlyTheWechatRowOpensAScreen) {
  auto screen = openWith(profile());
  // Covers both headings and the value rows of the two tables except the WeChat row. The top
  // screen is compared after each tap, so a row that opened something is named by the trace.
  for (const char* text : {"联系方式", "电    话：13800000000", "所在地：杭州西湖", "其他信息", "绑定手机：13800000000",
                           "身 份 证：330102199001011234", "授 权 书：AUTH-7"}) {
    SCOPED_TRACE(text);
    ASSERT_TRUE(driver_.find(text));
    driver_.tap(text);
    EXPECT_EQ(driver_.topScreen(), screen);
  }
  ASSERT_TRUE(driver_.tap("微信号：lilei"));
  EXPECT_TRUE(driver_.topScreenAs<EditWechatViewController>());
}

TEST_F(InformationViewControllerTest, MissingFieldsShowAsEmptyValues) {
  auto screen = openWith(kit::Json::object());
  // The caption stays and just the value is empty; a missing key must not show as a word such as
  // "null".
  EXPECT_EQ(rowTexts(*screen->contactTableView())[1], "电    话：");
  EXPECT_EQ(screen->informationView()->nameContentLabel()->text(), "");
}

TEST_F(InformationViewControllerTest, ThePickedAvatarIsUploadedAtOnceAsThePortraitPart) {
  auto screen = openWith(profile());
  reply("POST", "user/update", {{"done", true}});
  // The pick runs inside the callback so that the progress text belongs to the upload it starts.
  // No further button is pressed: choosing the picture is enough to send it.
  EXPECT_EQ(progressWhile([&] { pickAvatar(); }), "上传中...");
  auto sent = requestsTo("user/update");
  ASSERT_EQ(sent.size(), 1u);
  const auto* portrait = sent[0].part("portrait");
  ASSERT_TRUE(portrait);
  EXPECT_EQ(portrait->fileName, "portrait.jpeg");
  EXPECT_EQ(portrait->contentType, "application/octet-stream");
  auto decoded = kit::ImageCodec::decode(portrait->data);
  ASSERT_TRUE(decoded);
  // 40 is the width of the edited picture, while the original photo is 64 wide, so this tells
  // which of the two was sent.
  EXPECT_EQ(decoded->pixelWidth(), 40);
  // The avatar request also carries the other fields of the update form, present but empty. The
  // ASSERT on the part separates a field that is absent from one that is there with no text.
  for (const char* key : {"wechat_id", "province_id", "city_id", "area_id", "address", "old_password",
                          "new_password", "confirm_password"}) {
    const auto* field = sent[0].part(key);
    ASSERT_TRUE(field) << key;
    EXPECT_EQ(field->data, "") << key;
  }
  EXPECT_EQ(sent[0].part("token")->data, kToken);
  EXPECT_EQ(shownAlert(), std::make_pair(std::string(""), std::string("上传成功")));
  EXPECT_EQ(screen->informationView()->logoImageView()->image()->pixelWidth(), 40);
  EXPECT_FALSE(SessionStore::shared().headImgurl());  // the session is not touched
}

// A photo larger than the avatar is kept at the size the avatar shows it at by the worker that
// encodes it, so the frame that first shows it never averages the whole picture on the loop;
// the whole photo is what is sent.
TEST_F(InformationViewControllerTest, APickedPhotoLargerThanTheAvatarIsShownAtTheAvatarsSizeAndSentWhole) {
  auto screen = openWith(profile());
  reply("POST", "user/update", {{"done", true}});
  // Calls the page's picker callback directly, since pickAvatar() has fixed pictures. The original
  // and the edited image are the same here, so the outcome does not depend on which one the page
  // takes.
  kit::ImagePickerController picker;
  kit::PickedMediaInfo info;
  info.originalImage = kit::Image::filled(900, 600, 20, 140, 90);
  info.editedImage = info.originalImage;
  screen->imagePickerController(picker, info);
  settle();
  EXPECT_EQ(shownAlert(), std::make_pair(std::string(""), std::string("上传成功")));
  const auto shown = screen->informationView()->logoImageView()->image();
  ASSERT_TRUE(shown);
  // The size is in points and the pixel count is that side times the screen scale: a side of 50 at
  // scale 2 would give 100 pixels. The 3:2 photo ends up square on the page.
  const double scale = kit::Screen::mainScreen().scale();
  EXPECT_EQ(shown->size(), (kit::Size{InformationView::kLogoSide, InformationView::kLogoSide}));
  EXPECT_EQ(shown->pixelWidth(), static_cast<int>(InformationView::kLogoSide * scale));
  EXPECT_EQ(shown->pixelHeight(), static_cast<int>(InformationView::kLogoSide * scale));
  // The photo is one flat colour, so scaling must leave it unchanged and the first pixel's red,
  // green and blue are enough to check.
  EXPECT_EQ((std::vector<int>{shown->rgba()[0], shown->rgba()[1], shown->rgba()[2]}), (std::vector<int>{20, 140, 90}));
  auto sent = requestsTo("user/update");
  ASSERT_EQ(sent.size(), 1u);
  auto decoded = kit::ImageCodec::decode(sent[0].part("portrait")->data);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->pixelWidth(), 900);
  EXPECT_EQ(decoded->pixelHeight(), 600);
}

// The picker's closing slide goes on while the photo is encoded: a photo picked again meanwhile
// replaces it, and a page gone by then sends nothing.
TEST_F(InformationViewControllerTest, ThePickedPhotoIsEncodedOffTheMainLoopAndOnlyTheLastPickOfAPageStillOpenIsSent) {
  auto screen = openWith(profile());
  reply("POST", "user/update", {{"done", true}});
  // Takes the page by plain reference, so the helper does not keep it alive; the last part of the
  // test relies on that. The side becomes the width by which the uploaded picture is recognised.
  const auto pick = [](InformationViewController& page, int side) {
    kit::ImagePickerController picker;
    kit::PickedMediaInfo info;
    info.originalImage = photo();
    info.editedImage = kit::Image::filled(side, side, 160, 60, 30);
    page.imagePickerController(picker, info);
  };
  {
    // While this object lives the workers are held, so both encodings have to wait. Leaving the
    // block releases them, which is why settle() stands outside it.
    HeldWorkers held;
    pick(*screen, 30);
    pick(*screen, 20);
    // Ten turns without waiting give the main loop the chance to do the encoding itself. If it
    // did, logoData() would be filled or a request sent, and the next two checks would fail.
    for (int i = 0; i < 10; ++i) kit::RunLoop::main().runOnce(0);
    EXPECT_FALSE(screen->logoData()) << "the photo waits for a worker";
    EXPECT_TRUE(requestsTo("user/update").empty());
  }
  settle();
  auto sent = requestsTo("user/update");
  ASSERT_EQ(sent.size(), 1u);
  auto decoded = kit::ImageCodec::decode(sent[0].part("portrait")->data);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->pixelWidth(), 20) << "the photo picked last";
  // Closes the success alert of the first part before the second part starts.
  driver_.pressAlertButton("OK");

  // This page is not put on a screen, so no navigation stack shares its ownership. The reset()
  // below can then end it while its photo is still waiting for a worker.
  auto gone = std::make_shared<InformationViewController>();
  gone->setInfomationModel(kit::mapObject<InformationModel>(profile()));
  {
    HeldWorkers held;
    pick(*gone, 30);
    gone.reset();
  }
  settle();
  // The count runs on from the first part: the one request is the upload checked above, and the
  // abandoned page must not add a second.
  EXPECT_EQ(requestsTo("user/update").size(), 1u) << "a page gone sends nothing";
}

// Two picks: the first one's encoding ends and hands back its answer, the second comes before
// the loop takes that answer. One upload goes, of the photo picked last.
TEST_F(InformationViewControllerTest, TwoPicksInARowUploadOnlyTheLast) {
  auto screen = openWith(profile());
  reply("POST", "user/update", {{"done", true}});
  const auto pick = [&](int side) {
    kit::ImagePickerController picker;
    kit::PickedMediaInfo info;
    info.originalImage = photo();
    info.editedImage = kit::Image::filled(side, side, 160, 60, 30);
    screen->imagePickerController(picker, info);
  };
  // Do not turn the loop between the two picks. A settle() here would deliver the first answer and
  // upload the 30-pixel photo, making two requests and losing the case under test.
  pick(30);
  {
    HeldWorkers held;  // holds both workers once the first encoding has ended
    pick(20);
  }
  settle();
  auto sent = requestsTo("user/update");
  ASSERT_EQ(sent.size(), 1u);
  auto decoded = kit::ImageCodec::decode(sent[0].part("portrait")->data);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->pixelWidth(), 20);
}

// The portrait reply stays scripted for the whole test, so a page that loaded the record's picture
// again on appearing would fall back from 40 to 64 pixels and fail.
TEST_F(InformationViewControllerTest, AnAcceptedAvatarStaysWhenThePageAppearsAgain) {
  reply("GET", "avatar.jpg", TestServer::Reply{200, "image/jpeg", jpegOf(photo()), 0});
  auto screen = openWith(profile());
  auto avatar = screen->informationView()->logoImageView();
  ASSERT_EQ(avatar->image()->pixelWidth(), 64) << "the record's picture at first";
  reply("POST", "user/update", {{"done", true}});
  pickAvatar();
  settle();
  driver_.pressAlertButton("OK");
  ASSERT_EQ(avatar->image()->pixelWidth(), 40);

  // The picker opened again and cancelled, then a screen pushed over the page and popped.
  ASSERT_TRUE(driver_.tap(avatar));
  ASSERT_TRUE(driver_.pressAlertButton("从相册选择"));
  auto picker = kit::ImagePickerController::current();
  ASSERT_TRUE(picker);
  picker->cancel();
  settle();
  EXPECT_EQ(avatar->image()->pixelWidth(), 40) << "after the picker was cancelled";
  ASSERT_TRUE(driver_.tap("微信号：lilei"));
  ASSERT_TRUE(driver_.topScreenAs<EditWechatViewController>());
  screen->navigationController()->popViewControllerAnimated(false);
  settle();
  EXPECT_EQ(avatar->image()->pixelWidth(), 40) << "after coming back to the page";
}

// Goes through the two ways an upload can fail. A reply with done false shows the server's own
// words, while an HTTP error shows a fixed text. In both the avatar must still be the record's
// 64-pixel picture, not the 40-pixel pick.
TEST_F(InformationViewControllerTest, ARefusedOrFailedUploadKeepsThePreviousAvatar) {
  reply("GET", "avatar.jpg", TestServer::Reply{200, "image/jpeg", jpegOf(photo()), 0});
  auto screen = openWith(profile());
  reply("POST", "user/update", {{"done", false}, {"error", {{"message", "图片太大"}}}});
  pickAvatar();
  settle();
  EXPECT_EQ(lastMessage(), "图片太大");
  EXPECT_EQ(screen->informationView()->logoImageView()->image()->pixelWidth(), 64);

  // Takes the place of the refusal for the same route before the second pick.
  reply("POST", "user/update", TestServer::Reply{404, "text/html", "", 0});
  pickAvatar();
  settle();
  EXPECT_EQ(lastMessage(), "网络出错了！");
  EXPECT_EQ(screen->informationView()->logoImageView()->image()->pixelWidth(), 64);
}

TEST_F(InformationViewControllerTest, LogoutEmptiesTheSessionButTheFirstRunFlagAndShowsANewWelcomeStack) {
  auto& session = SessionStore::shared();
  // Fills several session keys first, so that their absence after logging out means they were
  // removed and not simply unset.
  session.setNotFirstRun(kit::Json(true));
  session.setUserId(kit::Json("12"));
  session.setAudit(kit::Json(1));
  session.setChildAllNum(kit::Json("3"));
  auto screen = openWith(profile());
  // Drops what was requested before this point, so that the zero count at the end speaks for the
  // logout alone.
  server_.clearRequests();

  auto scroll = screen->scrollView();
  // Scrolls to the end of the page so that the logout button is in view when the driver taps it.
  scroll->setContentOffset(scroll->maximumContentOffset());
  ASSERT_TRUE(driver_.tap("退出登录"));
  settle();
  for (const auto& key : SessionStore::allKeys()) {
    // One comparison covers both halves of the rule: the first-run flag must still have a value
    // and any other key must have none.
    EXPECT_EQ(kit::UserDefaults::standard().objectForKey(key).has_value(), key == "notFirstRun") << key;
  }
  auto root = std::dynamic_pointer_cast<kit::NavigationController>(driver_.rootScreen());
  ASSERT_TRUE(root);
  // The cast to the base type has succeeded already; this one must fail, so the new root is a
  // plain navigation controller and not the app's own subclass.
  EXPECT_FALSE(std::dynamic_pointer_cast<BaseNavigationController>(root));
  ASSERT_EQ(root->viewControllers().size(), 1u);
  EXPECT_TRUE(std::dynamic_pointer_cast<LoadingViewController>(root->viewControllers()[0]));
  EXPECT_EQ(shownAlert(), std::make_pair(std::string("提示"), std::string("您已退出登录")));
  EXPECT_EQ(server_.requestCount(), 0u);  // nothing goes to the server
}

}  // namespace
}  // namespace lz::test
