// Adding a consignee address: five checks in a fixed order, the entries sent as typed with
// the ids the region sheet handed back, one request at a time, and back to the list.
#include "DeliveryScreenTest.h"
#include "delivery/AddCongsigneeAddressViewController.h"
#include "delivery/AddressViewController.h"

namespace lz::test {
namespace {

class AddCongsigneeAddressViewControllerTest : public DeliveryScreenTest {
 protected:
  static constexpr const char* kAddPath = "userAddress/add";

  // An empty entry leaves its field untouched. The final endEditing puts the keyboard down, so the
  // next tap reaches its target. A failed ASSERT leaves just this helper, and the calling test
  // goes on.
  void fill(const std::shared_ptr<AddCongsigneeAddressViewController>& screen, const std::string& name,
            const std::string& phone, const std::string& street) {
    auto form = screen->congsigneeView();
    // The street first: while the keyboard is up a tap on the text box only puts it down.
    if (!street.empty()) {
      ASSERT_TRUE(driver_.type(form->detailAddress(), street));
    }
    if (!name.empty()) {
      ASSERT_TRUE(driver_.type(form->nameTF(), name));
    }
    if (!phone.empty()) {
      ASSERT_TRUE(driver_.type(form->phoneTF(), phone));
    }
    screen->view()->endEditing(true);
  }

  // Needs a region reply registered beforehand, since tapping the label loads the regions. Row 1
  // of the first column is the second province, so the tree must have at least two; the city and
  // area stay on their first entries.
  void chooseRegion(const std::shared_ptr<AddCongsigneeAddressViewController>& screen) {
    ASSERT_TRUE(driver_.tap(screen->congsigneeView()->addressLabel()));
    settle();
    ASSERT_TRUE(widgets_.pick(screen->regionSheet()->addressPickerView(), 0, 1));
    ASSERT_TRUE(driver_.tap("完成"));
  }
};

TEST_F(AddCongsigneeAddressViewControllerTest, TheChecksRunInOrderAndStopAtTheFirst) {
  struct Case {
    const char* name;
    const char* phone;
    bool region;
    const char* street;
    const char* message;
  };
  // The order is name, digits in the name, phone, region, street, so the message shows how far a
  // case got. The phone check is about length, not digits: eleven Chinese numerals pass and fail
  // later on the region. Length is counted in UTF-16 units, where the emoji takes two: with nine
  // digits it makes 11 and passes, with ten it makes 12 and is refused. A name or street of
  // nothing but blanks counts as empty.
  const Case cases[] = {
      {"  ", "12", false, "", "请输入姓名"},
      {"张3", "12", false, "", "姓名不能包含数字"},
      {"张三", "1380000000", true, "文三路", "请输入正确的手机号码"},
      {"张三", "138000000001", true, "文三路", "请输入正确的手机号码"},
      {"张三", "一二三四五六七八九十一", false, "文三路", "请选择地址"},
      {"张三", "😀123456789", false, "文三路", "请选择地址"},
      {"张三", "😀1234567890", false, "文三路", "请输入正确的手机号码"},
      {"张三", "13800000000", true, " \t ", "请输入详细地址"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    replyRegions(regionTree({{1}, {2, 1}}));
    auto screen = open<AddCongsigneeAddressViewController>();
    EXPECT_EQ(screen->title(), "新增收货地址");
    fill(screen, c.name, c.phone, c.street);
    if (c.region) chooseRegion(screen);
    ASSERT_TRUE(driver_.tap("保存"));
    settle();
    EXPECT_EQ(lastMessage(), c.message);
    // A failed check must stop before anything is sent and leave the form on top.
    EXPECT_TRUE(requestsTo(kAddPath).empty());
    EXPECT_EQ(driver_.topScreen(), screen);
    driver_.advance(5);
  }
}

TEST_F(AddCongsigneeAddressViewControllerTest, EntriesGoAsTypedWithTheChosenIdsOnceAndTheListReloads) {
  replyRegions(regionTree({{1}, {2, 1}}));
  // The list starts empty. Its reply is replaced before the save, so the new address can appear
  // just by a second load.
  reply("GET", "userAddress", done(kit::Json::array()));
  open<AddressViewController>();
  ASSERT_TRUE(driver_.tap("新增地址"));
  auto screen = driver_.topScreenAs<AddCongsigneeAddressViewController>();
  ASSERT_NE(screen, nullptr);
  // Ten digits and a trailing space make eleven characters, which passes the length check. The
  // space is then sent along, as are the blanks around the name and street.
  fill(screen, " 张三 ", "1380000000 ", " 文三路1号 ");
  chooseRegion(screen);
  EXPECT_EQ(screen->congsigneeView()->addressLabel()->text(), "省1 市10 区100");

  replyHeld("POST", kAddPath, done());
  reply("GET", "userAddress", done(kit::Json::array({address("5", "张三")})));
  // The first action saves and sees the progress text; the second taps again while that reply is
  // still held. The single request counted below shows that the second tap sent nothing.
  tapTwiceWhileTheReplyIsHeld(
      kAddPath,
      [&] {
        ASSERT_TRUE(driver_.tap("保存"));
        EXPECT_EQ(driver_.progressText(), std::optional<std::string>("添加中..."));
      },
      [&] {
        driver_.advance(1);
        ASSERT_TRUE(driver_.tap("保存"));
      });
  releaseHeldAndSettle();

  auto sent = requestsTo(kAddPath);
  ASSERT_EQ(sent.size(), 1u);
  // Both sides are sorted because the order of the form fields does not matter. The area id is a
  // text with dashes, so ids have to be passed on as received and not turned into numbers.
  EXPECT_EQ(sorted(sent[0].form), sorted({{"name", " 张三 "},
                                          {"phone_number", "1380000000 "},
                                          {"province_id", "101"},
                                          {"city_id", "1010"},
                                          {"area_id", "d-1-0-0"},
                                          {"address", " 文三路1号 "},
                                          {"token", kToken}}));
  EXPECT_EQ(lastMessage(), "添加成功");
  EXPECT_NE(driver_.topScreenAs<AddressViewController>(), nullptr);
  // One load came from opening the list and one from returning to it after the save.
  EXPECT_EQ(requestsTo("userAddress").size(), 2u);
  EXPECT_TRUE(driver_.isShown("张三"));
}

TEST_F(AddCongsigneeAddressViewControllerTest, ARefusedOrFailedSaveKeepsTheEntries) {
  replyRegions(regionTree({{1}}));
  auto screen = open<AddCongsigneeAddressViewController>();
  fill(screen, "张三", "13800000000", "文三路");
  ASSERT_TRUE(driver_.tap(screen->congsigneeView()->addressLabel()));
  settle();
  // Confirming without turning the wheel takes the first entry of each column, hence the names
  // ending in zeros.
  ASSERT_TRUE(driver_.tap("完成"));
  EXPECT_EQ(screen->congsigneeView()->addressLabel()->text(), "省0 市00 区000");

  // The same open form meets a refusal, then a broken reply. The second save goes out with nothing
  // typed again, so the first failure must have kept the entries and ended the block on repeated
  // saves.
  for (auto answer : {TestServer::Reply{200, "application/json", refused("地址已满").dump(), 0}, brokenReply()}) {
    reply("POST", kAddPath, answer);
    ASSERT_TRUE(driver_.tap("保存"));
    settle();
    EXPECT_EQ(lastMessage(), answer.status == 200 ? "地址已满" : "网络出错了");
    EXPECT_EQ(driver_.topScreen(), screen);
    EXPECT_EQ(screen->congsigneeView()->nameTF()->text(), "张三");
    driver_.advance(5);
  }
  EXPECT_EQ(requestsTo(kAddPath).size(), 2u);
}

}  // namespace
}  // namespace lz::test
