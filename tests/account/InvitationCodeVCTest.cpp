/*
 * Checks the invitation code screen: listing codes as QR cards, copying a code, saving its picture
 * and asking for a new one. Opening the screen requests the levels and the codes, so openWith()
 * scripts both replies first. A new code needs a level and then a brand chosen in the header;
 * pressing the button then posts them and loads the cards again. The photo album and the
 * pasteboard are shared by the whole process, so a setting made on them outlasts the step that
 * made it.
 */
#include "account/InvitationCodeVC.h"

#include "AccountScreenTest.h"
#include "account/CodeCollectionCell.h"
#include "account/CodeHerderView.h"
#include "kit/media/CodeDetector.h"
#include "kit/media/ImageCodec.h"
#include "kit/ui/PhotoLibrary.h"

#include <filesystem>
#include <fstream>

namespace lz::test {
namespace {

// Just the code and the level name vary; the other fields are fixed so that the cards differ in
// nothing else.
kit::Json code(const char* inviteCode, const char* levelName) {
  return {{"id", 1},           {"user_id", 9},     {"invite_code", inviteCode}, {"level", 2}, {"brand", "all"},
          {"level_name", levelName}, {"time", "2017-03-01"}};
}

// One level comes as a number and the other as text, so both forms must be accepted. The second
// has the value 0, which the screen treats as no level chosen.
const kit::Json kLevels = {{"done", true},
                           {"result", {{{"level", 2}, {"level_name", "一级代理"}}, {{"level", "0"}, {"level_name", "体验"}}}}};

class InvitationCodeVCTest : public AccountScreenTest {
 protected:
  std::shared_ptr<InvitationCodeVC> openWith(const kit::Json& levels, const kit::Json& codes) {
    reply("GET", "level/list", levels);
    reply("GET", "inviteCodeList", codes);
    return open<InvitationCodeVC>();
  }

  std::shared_ptr<CodeHerderView> header() { return driver_.findFirst<CodeHerderView>(); }

  // Gives null when there is no cell for the item or the cell is of another type.
  std::shared_ptr<CodeCollectionCell> card(InvitationCodeVC& screen, long item) {
    return std::dynamic_pointer_cast<CodeCollectionCell>(
        screen.codeCollectionView()->cellForItemAtIndexPath(kit::IndexPath::forItem(item, 0)));
  }

  // Tapping one of these fields must open a sheet of choices and not the keyboard, although it is
  // a text field.
  void choose(const std::shared_ptr<kit::TextField>& field, const std::string& choice) {
    ASSERT_TRUE(driver_.tap(field));
    EXPECT_FALSE(driver_.isKeyboardVisible());
    ASSERT_TRUE(driver_.pressAlertButton(choice));
  }

  // Presses the button and returns the alert's message, or "-" when no alert came up. It also
  // closes the alert, so calls can follow one another.
  std::string noticeAfterGet() {
    driver_.tap("获取");
    settle();
    auto shown = shownAlert();
    EXPECT_EQ(shown.first, driver_.alert() ? "温馨提示" : "-");
    if (driver_.alert()) driver_.pressAlertButton("OK");
    return shown.second;
  }
};

TEST_F(InvitationCodeVCTest, EveryCodeIsACardWithTheQrImageOfItsCode) {
  auto screen = openWith(kLevels, {{"done", true}, {"result", {code("INV-001", "一级代理"), code("INV-002", "二级代理")}}});
  EXPECT_EQ(screen->codeCollectionView()->numberOfItemsInSection(0), 2);
  auto first = card(*screen, 0);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->nameLabel()->text(), "一级代理");
  auto image = first->codeImageView()->image();
  ASSERT_TRUE(image);
  EXPECT_EQ(image->size().width, InviteCodeModel::kQrCodeSize);
  // Compares the image objects themselves: the card must show the picture held by its model. The
  // second card's picture must be another object, as its code differs.
  EXPECT_EQ(image, screen->inviteCodeList()[0].qrCodeImage());
  EXPECT_NE(card(*screen, 1)->codeImageView()->image(), image);
}

TEST_F(InvitationCodeVCTest, CopyingPutsTheCodeItselfOnThePasteboard) {
  auto screen = openWith(kLevels, {{"done", true}, {"result", {code("INV-001", "一级代理"), code("INV-002", "二级代理")}}});
  ASSERT_TRUE(driver_.tap(card(*screen, 1)->kcopyButton()));
  EXPECT_EQ(kit::Pasteboard::generalPasteboard().string(), "INV-002");
  EXPECT_EQ(shownAlert(), std::make_pair(std::string("温馨提示"), std::string("成功复制！")));
  driver_.pressAlertButton("OK");

  // A tap on the card outside its buttons does nothing.
  auto cardView = card(*screen, 0);
  auto r = cardView->convertRectToView(cardView->bounds(), nullptr);
  driver_.tapAt(kit::Point{r.midX(), r.minY() + 20});
  EXPECT_FALSE(driver_.alert());
  EXPECT_EQ(kit::Pasteboard::generalPasteboard().string(), "INV-002");
}

TEST_F(InvitationCodeVCTest, SavingThePictureReportsWhatTheAlbumSays) {
  // The second code is empty and so gives no QR picture, which the last step needs. Four saves are
  // tried in all and just the first may succeed.
  auto screen = openWith(kLevels, {{"done", true}, {"result", {code("INV-001", "一级代理"), code("", "无码")}}});
  ASSERT_TRUE(driver_.tap(card(*screen, 0)->saveImageButton()));
  settle();
  EXPECT_EQ(shownAlert(), std::make_pair(std::string("温馨提示"), std::string("二维码图片已经保存到相册！")));
  ASSERT_EQ(kit::PhotoAlbum::savedImages().size(), 1u);
  EXPECT_EQ(kit::PhotoAlbum::savedImages()[0], screen->inviteCodeList()[0].qrCodeImage());
  // On the disk, in the album's folder, with the code readable from it.
  ASSERT_EQ(kit::PhotoAlbum::savedFiles().size(), 1u);
  EXPECT_EQ(std::filesystem::path(kit::PhotoAlbum::savedFiles()[0]).parent_path(),
            std::filesystem::path(kit::PhotoLibrary::albumFolder()));
  // Reads the written file back and decodes the QR code in it, which proves that the file holds a
  // usable picture and not merely that a save was reported.
  auto saved = kit::ImageCodec::decodeFile(kit::PhotoAlbum::savedFiles()[0]);
  ASSERT_TRUE(saved);
  const auto codes = kit::CodeDetector::detectQRCodes(*saved);
  ASSERT_EQ(codes.size(), 1u);
  EXPECT_EQ(codes[0].stringValue, "INV-001");
  driver_.pressAlertButton("OK");

  kit::PhotoAlbum::setRefusal(std::string("denied"));
  driver_.tap(card(*screen, 0)->saveImageButton());
  settle();
  EXPECT_EQ(shownAlert(), std::make_pair(std::string("温馨提示"), std::string("二维码保存失败！")));
  driver_.pressAlertButton("OK");
  // The refusal is a shared setting. Left in place, it would cause the failures below by itself
  // and hide what they are meant to check.
  kit::PhotoAlbum::setRefusal(std::nullopt);

  // A photo folder that cannot be written in takes the same way.
  std::filesystem::remove_all(kit::PhotoLibrary::albumFolder());
  std::ofstream(kit::PhotoLibrary::albumFolder()) << "not a folder";
  driver_.tap(card(*screen, 0)->saveImageButton());
  settle();
  EXPECT_EQ(shownAlert(), std::make_pair(std::string("温馨提示"), std::string("二维码保存失败！")));
  driver_.pressAlertButton("OK");

  // A code that gives no picture has nothing to save.
  driver_.tap(card(*screen, 1)->saveImageButton());
  settle();
  EXPECT_EQ(shownAlert(), std::make_pair(std::string("温馨提示"), std::string("二维码保存失败！")));
  // Still the one picture from the first save; the refusal, the blocked folder and the empty code
  // added nothing.
  EXPECT_EQ(kit::PhotoAlbum::savedImages().size(), 1u);
}

// Walks through the checks in the order the screen makes them: without a level it asks for one,
// with a level but no brand it asks for the brand, and with both it sends the request.
TEST_F(InvitationCodeVCTest, ANewCodeNeedsALevelAndABrandAndReloadsTheCards) {
  auto screen = openWith(kLevels, {{"done", true}, {"result", kit::Json::array()}});
  EXPECT_EQ(screen->codeCollectionView()->numberOfItemsInSection(0), 0);
  EXPECT_EQ(noticeAfterGet(), "请选择等级！");

  auto head = header();
  ASSERT_TRUE(head);
  ASSERT_TRUE(driver_.tap(head->levelTextField()));
  EXPECT_EQ(driver_.alert()->title(), "选择等级");
  EXPECT_EQ(driver_.alert()->buttonTitles(), (std::vector<std::string>{"取消", "一级代理", "体验"}));
  driver_.pressAlertButton("体验");
  EXPECT_EQ(head->levelTextField()->text(), "体验");
  EXPECT_EQ(noticeAfterGet(), "请选择等级！");  // level 0 counts as no choice

  choose(head->levelTextField(), "一级代理");
  EXPECT_EQ(screen->selectedLevelValue(), 2);
  EXPECT_EQ(noticeAfterGet(), "请选择代理品牌！");

  ASSERT_TRUE(driver_.tap(head->brandTextField()));
  EXPECT_EQ(driver_.alert()->title(), "选择品牌");
  // Cancelling must leave both the field's text and the stored type unset; otherwise the next
  // press would send a brand nobody chose.
  driver_.pressAlertButton("取消");
  EXPECT_EQ(head->brandTextField()->text(), "");
  EXPECT_FALSE(screen->selectedType());
  choose(head->brandTextField(), "全部");
  // The sheet shows a Chinese label while the stored value, which is also what gets sent, is
  // "all".
  EXPECT_EQ(screen->selectedType(), "all");

  reply("POST", "inviteCode", {{"done", true}, {"result", code("INV-009", "一级代理")}});
  // Scripted before the button is pressed because success loads the list again at once. The count
  // going from 0 to 1 shows that the second list was used.
  reply("GET", "inviteCodeList", {{"done", true}, {"result", kit::Json::array({code("INV-009", "一级代理")})}});
  EXPECT_EQ(noticeAfterGet(), "-");
  auto sent = requestsTo("inviteCode");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].queryValue("token"), kToken);
  EXPECT_EQ(sent[0].form, (TestServer::Pairs{{"level", "2"}, {"type", "all"}}));
  // Two list requests, one from opening and one after the new code, but a single request for the
  // levels: success reloads the cards alone.
  EXPECT_EQ(requestsTo("inviteCodeList").size(), 2u);
  EXPECT_EQ(requestsTo("level/list").size(), 1u);
  EXPECT_EQ(screen->codeCollectionView()->numberOfItemsInSection(0), 1);
  // The choices stay for the next code.
  EXPECT_EQ(header()->levelTextField()->text(), "一级代理");
  EXPECT_EQ(header()->brandTextField()->text(), "全部");
}

// After a refusal the list must have been requested once, by the opening, and the card already
// shown must remain.
TEST_F(InvitationCodeVCTest, ARefusedNewCodeShowsTheServersWordsAndKeepsTheCards) {
  auto screen = openWith(kLevels, {{"done", true}, {"result", kit::Json::array({code("INV-001", "一级代理")})}});
  choose(header()->levelTextField(), "一级代理");
  choose(header()->brandTextField(), "全部");
  reply("POST", "inviteCode", {{"done", false}, {"error", {{"message", "今日已达上限"}}}});
  driver_.tap("获取");
  settle();
  EXPECT_EQ(lastMessage(), "今日已达上限");
  EXPECT_EQ(requestsTo("inviteCodeList").size(), 1u);
  EXPECT_EQ(screen->codeCollectionView()->numberOfItemsInSection(0), 1);
}

TEST_F(InvitationCodeVCTest, ACodeListNestedBeyondAnyReplyFailsWithTheScreensMessage) {
  // Builds 100,000 arrays inside one another. The text is well-formed JSON, so it is the depth
  // that has to be turned down; code that called itself once per level would need as many stack
  // frames.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  reply("GET", "level/list", kLevels);
  reply("GET", "inviteCodeList",
        TestServer::Reply{200, "application/json", R"({"done": true, "result": [{"invite_code": )" + deep + "}]}", 0});
  auto screen = open<InvitationCodeVC>();
  EXPECT_EQ(lastMessage(), "网络出错了");
  EXPECT_EQ(screen->codeCollectionView()->numberOfItemsInSection(0), 0);
}

TEST_F(InvitationCodeVCTest, WithoutLevelsTheSheetOffersOnlyCancel) {
  // The refused reply still carries a level, which must be ignored because done is false, and it
  // has no error text, hence the empty message. The other case fails at the HTTP level and gets
  // the fixed network text.
  struct Case {
    const char* name;
    TestServer::Reply levels;
    const char* message;
  };
  const Case cases[] = {
      {"refused", {200, "application/json", R"({"done": false, "result": [{"level": 2, "level_name": "x"}]})", 0}, ""},
      {"failed", {500, "application/json", "{}", 0}, "网络出错了"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    reply("GET", "level/list", c.levels);
    reply("GET", "inviteCodeList", {{"done", false}});
    auto screen = open<InvitationCodeVC>();
    EXPECT_EQ(lastMessage(), c.message);
    EXPECT_FALSE(screen->levelList());
    EXPECT_EQ(screen->codeCollectionView()->numberOfItemsInSection(0), 0);
    // The sheet must open even with no level list, offering cancel alone, and the next press of
    // the button must still ask for a level.
    ASSERT_TRUE(driver_.tap(header()->levelTextField()));
    EXPECT_EQ(driver_.alert()->buttonTitles(), std::vector<std::string>{"取消"});
    driver_.pressAlertButton("取消");
    EXPECT_EQ(noticeAfterGet(), "请选择等级！");
  }
}

}  // namespace
}  // namespace lz::test
