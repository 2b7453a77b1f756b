// The address detail: read-only, set default and delete at the first tap and back to the
// reloaded list, one request at a time; "修改" opens the change screen with its values.
#include "DeliveryScreenTest.h"
#include "delivery/AddressViewController.h"
#include "delivery/ChangeAddressViewController.h"
#include "delivery/CongsigneeAddressViewController.h"
#include "kit/ui/Button.h"
#include "kit/ui/Font.h"
#include "kit/ui/Label.h"

namespace lz::test {
namespace {

class CongsigneeAddressViewControllerTest : public DeliveryScreenTest {
 protected:
  // The list with one address, and its detail opened by a tap.
  std::shared_ptr<CongsigneeAddressViewController> openDetail() {
    kit::Json numbered = address("8", "张三");
    // The server's id is a number here, while the requests sent from the detail carry it as the
    // text "8".
    numbered["id"] = 8;
    reply("GET", "userAddress", done(kit::Json::array({numbered})));
    open<AddressViewController>();
    // An ASSERT cannot be used in a function that returns a value, so a failed tap is only noted.
    // The result is null when no detail is on top, and each test checks that first.
    EXPECT_TRUE(driver_.tap("张三"));
    return driver_.topScreenAs<CongsigneeAddressViewController>();
  }
};

TEST_F(CongsigneeAddressViewControllerTest, ShowsTheAddressReadOnly) {
  auto detail = openDetail();
  ASSERT_NE(detail, nullptr);
  EXPECT_EQ(detail->title(), "收货地址");
  EXPECT_EQ(detail->view()->backgroundColor(), kit::Color::rgb(241, 241, 241));
  auto change = driver_.rightBarItemButton();
  ASSERT_TRUE(change);
  EXPECT_EQ(change->currentTitle(), "修改");
  EXPECT_EQ(change->titleLabel()->font(), kit::Font::systemFontOfSize(16));
  EXPECT_EQ(change->currentTitleColor(), kit::Color::whiteColor());
  auto form = detail->congsigneeView();
  EXPECT_EQ(form->congsigneeStyle(), congsigneeAddressView::kReadOnlyStyle);
  EXPECT_EQ(form->nameTF()->text(), "张三");
  EXPECT_EQ(form->addressLabel()->text(), "浙江省杭州市西湖区");
  EXPECT_EQ(form->detailAddress()->text(), "文三路1号");
  // The fields turn typing down altogether, so no keyboard comes up either.
  EXPECT_FALSE(driver_.type(form->nameTF(), "李"));
  EXPECT_FALSE(driver_.type(form->detailAddress(), "李"));
  EXPECT_FALSE(driver_.isKeyboardVisible());
  // Whether the tap lands does not matter; what counts is that no other screen opens and the
  // values stay as they are.
  driver_.tap(form->addressLabel());
  EXPECT_EQ(driver_.topScreen(), detail);
  EXPECT_EQ(form->nameTF()->text(), "张三");
}

TEST_F(CongsigneeAddressViewControllerTest, SetDefaultAndDeleteGoBackToTheReloadedList) {
  struct Case {
    const char* button;
    const char* path;
    const char* progress;
    const char* message;
  };
  for (const Case& c : {Case{"设置成默认地址", "userAddress/default", "设置中...", "设置成功"},
                        Case{"删除收货地址", "userAddress/del", "删除中...", "删除成功"}}) {
    SCOPED_TRACE(c.button);
    // Opening the detail loads the list anew in each round, so older requests must go for the
    // count of two list loads below to be exact.
    server_.clearRequests();
    auto detail = openDetail();
    ASSERT_NE(detail, nullptr);
    replyHeld("POST", c.path, done());
    // The first action sends the request and reads its progress text while the reply is held. The
    // second taps both buttons, so the same action is tried again before its reply has come.
    tapTwiceWhileTheReplyIsHeld(
        c.path,
        [&] {
          ASSERT_TRUE(driver_.tap(c.button));
          EXPECT_EQ(driver_.progressText(), std::optional<std::string>(c.progress));
        },
        [&] {
          driver_.advance(1);
          ASSERT_TRUE(driver_.tap("设置成默认地址"));
          ASSERT_TRUE(driver_.tap("删除收货地址"));
        });
    releaseHeldAndSettle();
    auto sent = requestsTo(c.path);
    // The repeated tap sent nothing, neither at once nor after the reply was released.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sorted(sent[0].form), sorted({{"id", "8"}, {"token", kToken}}));
    EXPECT_EQ(lastMessage(), c.message);
    EXPECT_NE(driver_.topScreenAs<AddressViewController>(), nullptr);
    // One load opened the list and the other came from returning to it, so the list shows the
    // state after the change.
    EXPECT_EQ(requestsTo("userAddress").size(), 2u);
    driver_.advance(5);
  }
}

TEST_F(CongsigneeAddressViewControllerTest, ARefusalOrFailureStays) {
  auto detail = openDetail();
  ASSERT_NE(detail, nullptr);
  reply("POST", "userAddress/del", refused("默认地址不能删除"));
  ASSERT_TRUE(driver_.tap("删除收货地址"));
  settle();
  EXPECT_EQ(lastMessage(), "默认地址不能删除");
  // The second request leaves from the same detail right after a refusal, so a refusal must end
  // the one-at-a-time lock as well as keep the screen open.
  reply("POST", "userAddress/default", brokenReply());
  ASSERT_TRUE(driver_.tap("设置成默认地址"));
  settle();
  EXPECT_EQ(lastMessage(), "网络出错了");
  // Neither the refusal nor the failed exchange goes back to the list.
  EXPECT_EQ(driver_.topScreen(), detail);
}

TEST_F(CongsigneeAddressViewControllerTest, ChangeFillsTheChangeScreenAndTheDetailKeepsItsCopy) {
  auto detail = openDetail();
  ASSERT_NE(detail, nullptr);
  ASSERT_TRUE(driver_.tapRightBarItem());
  auto change = driver_.topScreenAs<ChangeAddressViewController>();
  ASSERT_NE(change, nullptr);
  EXPECT_EQ(change->title(), "修改收货地址");
  EXPECT_EQ(change->congsigneeView()->nameTF()->text(), "张三");
  EXPECT_EQ(change->congsigneeView()->phoneTF()->text(), "13800000000");
  EXPECT_EQ(change->congsigneeView()->addressLabel()->text(), "浙江省杭州市西湖区");
  EXPECT_EQ(change->congsigneeView()->detailAddress()->text(), "文三路1号");

  // The typed text is added to what the field holds, so "张三" becomes "张三丰".
  driver_.type(change->congsigneeView()->nameTF(), "丰");
  reply("POST", "userAddress/update", done());
  ASSERT_TRUE(driver_.tap("保存"));
  settle();
  auto sent = requestsTo("userAddress/update");
  ASSERT_EQ(sent.size(), 1u);
  // Only the name differs from the address the list handed over; the record's id and the region
  // ids pass through the detail and the change screen untouched.
  EXPECT_EQ(sorted(sent[0].form), sorted({{"id", "8"},
                                          {"name", "张三丰"},
                                          {"phone_number", "13800000000"},
                                          {"province_id", "33"},
                                          {"city_id", "3301"},
                                          {"area_id", "330106"},
                                          {"address", "文三路1号"},
                                          {"token", kToken}}));
  EXPECT_EQ(lastMessage(), "修改成功");
  // A successful change closes just the change screen and lands on the detail, not on the list.
  EXPECT_EQ(driver_.topScreen(), detail);
  // The detail keeps the name it was opened with: the change screen works on values of its own and
  // hands nothing back.
  EXPECT_EQ(detail->congsigneeView()->nameTF()->text(), "张三");
}

}  // namespace
}  // namespace lz::test
