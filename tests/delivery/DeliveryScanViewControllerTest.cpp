// Shipping by waybill number: the number as typed or scanned, one shipment at a time, and
// after it the notice that makes the order lists reload, posted before the screen closes.
#include "DeliveryScreenTest.h"
#include "app/ScanViewController.h"
#include "delivery/DeliveryScanViewController.h"

namespace lz::test {
namespace {

class DeliveryScanViewControllerTest : public DeliveryScreenTest {
 protected:
  static constexpr const char* kShipPath = "deliveryOrderDoNotScanCode";

  // The base fixture is set up first. The watch starts before any screen opens, so no notice of a
  // test can be missed.
  void SetUp() override {
    DeliveryScreenTest::SetUp();
    watchShipments();
  }

  std::shared_ptr<DeliveryScanViewController> openShipping() {
    auto screen = std::make_shared<DeliveryScanViewController>();
    screen->setOrderId("42");
    return open(screen);
  }

  // Plays one scan through the real scanner screen: the button opens it with the tag "1", the code
  // is handed in as if it had been read, and the scanner must then have closed itself and left the
  // shipping screen on top.
  void scan(const std::shared_ptr<DeliveryScanViewController>& screen, const std::string& code) {
    ASSERT_TRUE(driver_.tap(screen->scanButton()));
    auto scanner = driver_.topScreenAs<ScanViewController>();
    ASSERT_NE(scanner, nullptr);
    EXPECT_EQ(scanner->tag(), std::optional<std::string>("1"));
    scanner->readerScanResult(code);
    driver_.pump();
    ASSERT_EQ(driver_.topScreen(), screen);
  }
};

TEST_F(DeliveryScanViewControllerTest, ABlankNumberIsRefusedAndOthersGoAsTyped) {
  struct Case {
    const char* typed;
    const char* sent;  // nothing: refused
  };
  // Spaces and tabs alone count as blank, but the trimming serves that check only: " SF123 " goes
  // out with its spaces.
  for (const Case& c : {Case{"", nullptr}, Case{" \t ", nullptr}, Case{" SF123 ", " SF123 "}, Case{"YT9", "YT9"}}) {
    SCOPED_TRACE(c.typed);
    server_.clearRequests();
    // The refusal keeps the screen open, so the text left in the field can be checked after the
    // request.
    reply("POST", kShipPath, refused("订单已发货"));
    auto screen = openShipping();
    EXPECT_EQ(screen->title(), "发货");
    if (*c.typed) {
      ASSERT_TRUE(driver_.type(screen->barCodeTextField(), c.typed));
    }
    ASSERT_TRUE(driver_.tap("确定发货"));
    settle();
    auto sent = requestsTo(kShipPath);
    if (!c.sent) {
      // The alert has an empty title, and the request for a number is its message.
      EXPECT_EQ(shownAlert(), std::make_pair(std::string(), std::string("请输入快递单号")));
      EXPECT_EQ(driver_.alert()->buttonTitles(), std::vector<std::string>{"OK"});
      driver_.pressAlertButton("OK");
      EXPECT_TRUE(sent.empty());
      // Nothing was sent for a blank number, so there is no request for the checks below to read.
      continue;
    }
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].formValue("logistics_sn"), std::optional<std::string>(c.sent));
    EXPECT_EQ(sent[0].formValue("order_id"), std::optional<std::string>("42"));
    EXPECT_EQ(sent[0].queryValue("token"), std::optional<std::string>(kToken));
    EXPECT_EQ(lastMessage(), "订单已发货");
    EXPECT_EQ(screen->barCodeTextField()->text(), c.typed);
    // A refused shipment posts no notice, so the order lists are not told to reload.
    EXPECT_TRUE(shipmentObjects_->empty());
    driver_.advance(5);
  }
}

TEST_F(DeliveryScanViewControllerTest, AScanReplacesTheText) {
  auto screen = openShipping();
  ASSERT_TRUE(driver_.type(screen->barCodeTextField(), "typed"));
  scan(screen, "SF0001");
  // The code takes the place of the whole text and is not added to "typed"; the second scan
  // replaces the first in the same way.
  EXPECT_EQ(screen->barCodeTextField()->text(), "SF0001");
  scan(screen, "YT0002");
  EXPECT_EQ(screen->barCodeTextField()->text(), "YT0002");
  // Whatever the tag, the code is taken.
  screen->scanResult("ZT0003", std::optional<std::string>("2"));
  EXPECT_EQ(screen->barCodeTextField()->text(), "ZT0003");
}

TEST_F(DeliveryScanViewControllerTest, AShipmentIsSentOnceTellsAndPostsBeforeClosing) {
  replyHeld("POST", kShipPath, done());
  auto screen = openShipping();
  ASSERT_TRUE(driver_.type(screen->barCodeTextField(), "SF1"));
  screen->view()->endEditing(true);
  // The second tap on the button comes while the first shipment's reply is held, and must not send
  // the number again.
  tapTwiceWhileTheReplyIsHeld(
      kShipPath,
      [&] {
        ASSERT_TRUE(driver_.tap("确定发货"));
        EXPECT_EQ(driver_.progressText(), std::optional<std::string>("发货中..."));
      },
      [&] {
        driver_.advance(1);
        ASSERT_TRUE(driver_.tap("确定发货"));
      });
  releaseHeldAndSettle();
  EXPECT_EQ(requestsTo(kShipPath).size(), 1u);
  EXPECT_EQ(lastMessage(), "发货成功");
  // One notice was posted, and its object is the text "1".
  EXPECT_EQ(*shipmentObjects_, std::vector<std::string>{"1"});
  // The observer notes the depth of the stack at the moment of the notice: root and shipping
  // screen make 2. Had the screen closed first, it would be 1.
  EXPECT_EQ(stackWhenPosted_, 2u) << "posted before the screen closes";
  EXPECT_EQ(driver_.navigationStack().size(), 1u);
}

TEST_F(DeliveryScanViewControllerTest, LeavingBeforeTheReplyStillTellsAndPostsButPopsNothingMore) {
  reply("POST", kShipPath, done());
  auto screen = openShipping();
  auto root = navigation_->viewControllers().front();
  ASSERT_TRUE(driver_.type(screen->barCodeTextField(), "SF1"));
  // Replies are held from here on, so the screen can be left while the shipment is still
  // unanswered.
  server_.hold();
  ASSERT_TRUE(driver_.tap("确定发货"));
  // The request must have reached the server before the screen is left; otherwise the test would
  // not show what a late reply does.
  ASSERT_TRUE(server_.waitForRequests(1));
  ASSERT_TRUE(driver_.tapBack());
  ASSERT_EQ(driver_.topScreen(), root);
  server_.releaseAll();
  settle();
  // The shipment did succeed, so the message and the notice still come although the screen is
  // gone.
  EXPECT_EQ(lastMessage(), "发货成功");
  EXPECT_EQ(*shipmentObjects_, std::vector<std::string>{"1"});
  // The late reply must not close whatever is on top by then: the root stays as it is.
  EXPECT_EQ(driver_.navigationStack().size(), 1u);
  EXPECT_EQ(driver_.topScreen(), root);
}

TEST_F(DeliveryScanViewControllerTest, AFailedShipmentStays) {
  reply("POST", kShipPath, brokenReply());
  auto screen = openShipping();
  ASSERT_TRUE(driver_.type(screen->barCodeTextField(), "SF1"));
  ASSERT_TRUE(driver_.tap("确定发货"));
  settle();
  EXPECT_EQ(lastMessage(), "网络出错了");
  EXPECT_FALSE(driver_.progressText());
  EXPECT_EQ(driver_.topScreen(), screen);
  // Only a done answer leads to the notice; a failed exchange shows its message and leaves the
  // screen open.
  EXPECT_TRUE(shipmentObjects_->empty());
}

}  // namespace
}  // namespace lz::test
