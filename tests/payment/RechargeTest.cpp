#include "PaymentScreenTest.h"
#include "kit/ui/NavigationItem.h"
#include "payment/ChargeViewController.h"
#include "payment/PaymentViewController.h"
#include "payment/SelectPaymentViewController.h"
#include "sdk/WeChatPayResponse.h"

#include <string>
#include <vector>

namespace lz::test {
namespace {

const kit::Json kAlipayPayReply = {{"done", true}, {"result", {{"pay", "partner=\"2088\"&sign=\"abc\""}}}};
const kit::Json kWeChatPayReply = {
    {"done", true},
    {"result",
     {{"pay",
       {{"appid", PaymentScreenTest::kPaymentAppId}, {"partnerid", "1900000109"}, {"prepayid", "wx-prepay"},
        {"noncestr", "n0nce"}, {"timestamp", "1700000000"}, {"packagename", "Sign=WXPay"}, {"sign", "S1GN"}}}}}};

class RechargeTest : public PaymentScreenTest {
 protected:
  std::shared_ptr<ChargeViewController> openCharge(bool isHome = false) {
    auto screen = std::make_shared<ChargeViewController>();
    screen->setIsHome(isHome);
    return open(screen);
  }
  void pay(const std::string& amount) {
    driver_.type("请输入充值金额", amount);
    driver_.tap("确认支付");
    settle();
  }
  void chooseChannel(const char* name) {
    driver_.tap(driver_.topScreenAs<ChargeViewController>()->alipayView());
    ASSERT_TRUE(driver_.topScreenAs<PaymentViewController>());
    driver_.tap(name);
    driver_.pump();
  }
  static void weChatInstalled() {
    WeChatPayBridge::zqAdd_registerWeiXinWithAppID(kPaymentAppId);
    sdk::WeChatClient::shared().simulateWeChatInstalled(true);
  }
  static void weChatReturns(int code) {
    sdk::WeChatClient::shared().simulateResponse(std::make_shared<sdk::WeChatPayResponse>(code));
    WeChatPayBridge::zqAdd_handleOpenURL(std::string(kPaymentAppId) + "://pay/?ret=0");
  }
};

TEST_F(RechargeTest, ABlankAmountIsAskedForAndNothingIsSent) {
  openCharge();
  for (const char* amount : {"", "   "}) {
    SCOPED_TRACE(amount);
    pay(amount);
    EXPECT_EQ(shownAlert(), alertOf("提示", "请输入金额"));
    driver_.pressAlertButton("OK");
  }
  EXPECT_TRUE(requestsTo("payOrder").empty());
}

TEST_F(RechargeTest, TheAmountGoesAsTypedWithTheChannelAndAlipayPaysTheSignedString) {
  openCharge();
  reply("POST", "payOrder", kAlipayPayReply);
  driver_.type("请输入充值金额", "0");
  EXPECT_EQ(progressWhile([&] { driver_.tap("确认支付"); }), "获取中...");
  auto sent = requestsTo("payOrder");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sorted(sent[0].form), (TestServer::Pairs{{"money", "0"}, {"token", kToken}, {"type", "alipay"}}));
  ASSERT_EQ(sdk::AlipayClient::shared().payments().size(), 1u);
  EXPECT_EQ(sdk::AlipayClient::shared().payments()[0].orderString, "partner=\"2088\"&sign=\"abc\"");
  EXPECT_EQ(sdk::AlipayClient::shared().payments()[0].scheme, "YX");

  sdk::AlipayClient::shared().simulatePaymentResult(sdk::AlipayClient::resultDictionary("9000", "success=\"true\""));
  driver_.pump();
  EXPECT_EQ(shownAlert(), alertOf("", "充值成功"));
  driver_.pressAlertButton("OK");
  EXPECT_EQ(driver_.find<kit::TextField>("0"), driver_.topScreenAs<ChargeViewController>()->priceTextField())
      << "the amount stays";

  pay("");  // the same amount again
  sdk::AlipayClient::shared().simulatePaymentResult(sdk::AlipayClient::resultDictionary("6001", ""));
  driver_.pump();
  EXPECT_EQ(lastMessage(), "充值失败");
  EXPECT_EQ(requestsTo("payOrder").size(), 2u);
}

TEST_F(RechargeTest, TheChannelListSwitchesTheChannelAndItsIcon) {
  auto screen = openCharge();
  EXPECT_EQ(screen->payType(), "alipay");
  chooseChannel("微信");
  EXPECT_EQ(driver_.topScreen(), screen);
  EXPECT_EQ(screen->payType(), "weixin");
  EXPECT_EQ(imageName(screen->alipayImageView()), "wxzf");

  driver_.tap(screen->alipayselectButton());  // the arrow belongs to the row
  ASSERT_TRUE(driver_.topScreenAs<PaymentViewController>());
  EXPECT_TRUE(driver_.isShown("支付宝"));
  driver_.tapBack();
  EXPECT_EQ(screen->payType(), "weixin") << "leaving the list without a choice keeps the channel";

  chooseChannel("支付宝");
  EXPECT_EQ(screen->payType(), "alipay");
  EXPECT_EQ(imageName(screen->alipayImageView()), "aliayIcon");
}

TEST_F(RechargeTest, WeChatPayGetsTheServersFieldsAndItsAnswerIsTold) {
  auto screen = openCharge();
  chooseChannel("微信");
  reply("POST", "payOrder", kWeChatPayReply);

  pay("50");  // no WeChat app: not sent
  EXPECT_EQ(lastMessage(), "充值失败");
  ASSERT_EQ(sdk::WeChatClient::shared().requests().size(), 1u);
  EXPECT_EQ(requestsTo("payOrder")[0].formValue("type"), "weixin");

  weChatInstalled();
  pay("");
  const auto& request = sdk::WeChatClient::shared().requests().back();
  EXPECT_TRUE(request.sent);
  EXPECT_EQ(request.request, (sdk::WeChatPayRequest{kPaymentAppId, "1900000109", "wx-prepay", "n0nce", 1700000000u,
                                                    "Sign=WXPay", "S1GN"}));
  EXPECT_FALSE(driver_.alert());
  weChatReturns(0);
  driver_.pump();
  EXPECT_EQ(shownAlert(), alertOf("", "充值成功"));
  driver_.pressAlertButton("OK");

  pay("");
  weChatReturns(-2);
  driver_.pump();
  EXPECT_EQ(lastMessage(), "充值失败");
}

TEST_F(RechargeTest, ARepliedPayOfTheWrongKindHandsNothingOver) {
  struct Case {
    const char* name;
    const char* channel;
    kit::Json result;
  };
  const Case cases[] = {
      {"alipay without pay", "支付宝", kit::Json::object()},
      {"alipay with an object", "支付宝", {{"pay", {{"appid", "x"}}}}},
      {"weixin with a text", "微信", {{"pay", "partner=\"1\""}}},
      {"weixin without result", "微信", nullptr},
  };
  weChatInstalled();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    openCharge();
    chooseChannel(c.channel);
    reply("POST", "payOrder", {{"done", true}, {"result", c.result}});
    pay("10");
    EXPECT_EQ(lastMessage(), "充值失败");
    driver_.advance(5);
  }
  EXPECT_TRUE(sdk::AlipayClient::shared().payments().empty());
  EXPECT_TRUE(sdk::WeChatClient::shared().requests().empty());
}

TEST_F(RechargeTest, RefusalsAndFailuresAreToldAndADoubleTapSendsOnce) {
  openCharge();
  reply("POST", "payOrder", {{"done", false}, {"error", {{"message", "金额不正确"}}}});
  pay("1");
  EXPECT_EQ(lastMessage(), "金额不正确");
  reply("POST", "payOrder", TestServer::Reply{500, "application/json", "{}", 0});
  pay("");
  EXPECT_EQ(lastMessage(), "网络出错了");

  server_.clearRequests();
  replyHeld("POST", "payOrder", kAlipayPayReply);
  tapTwiceWhileTheReplyIsHeld("payOrder", [&] { driver_.tap("确认支付"); });
  releaseHeldAndSettle();
  EXPECT_EQ(requestsTo("payOrder").size(), 1u);
  EXPECT_EQ(sdk::AlipayClient::shared().payments().size(), 1u);
}

TEST_F(RechargeTest, TheTabRootHasNoBackItemAndAPushedOneGoesBack) {
  auto root = openCharge(true);
  EXPECT_EQ(root->title(), "充值");
  EXPECT_FALSE(root->navigationItem()->leftBarButtonItem());
  driver_.show(nullptr);
  auto pushed = openCharge(false);
  ASSERT_TRUE(pushed->navigationItem()->leftBarButtonItem());
  driver_.tapBack();
  EXPECT_EQ(driver_.navigationStack().size(), 1u);
}

// Hears the short-balance screen's success.
class RechargeListener : public SelectPaymentViewControllerDelegate {
 public:
  void selectedPayment(const kit::Json& payment) override { told.push_back(payment); }
  bool respondsToSelectedPayment() const override { return true; }
  std::vector<kit::Json> told;
};

TEST_F(RechargeTest, TheShortBalanceScreenTopsUpTheAmountItWasGiven) {
  auto screen = std::make_shared<SelectPaymentViewController>();
  screen->setMoney("100");
  open(screen);
  EXPECT_EQ(screen->title(), "选择充值方式");
  weChatInstalled();
  reply("POST", "payOrder", kWeChatPayReply);
  EXPECT_EQ(progressWhile([&] { driver_.tap("微信"); }), "获取中...");
  auto sent = requestsTo("payOrder");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sorted(sent[0].form), (TestServer::Pairs{{"money", "100"}, {"token", kToken}, {"type", "weixin"}}));
  weChatReturns(0);
  driver_.pump();
  EXPECT_EQ(shownAlert(), alertOf("", "充值成功，请重新支付订单！"));
  EXPECT_EQ(driver_.topScreen(), screen) << "without a delegate the screen stays";
  driver_.pressAlertButton("OK");

  auto listener = std::make_shared<RechargeListener>();
  screen->setDelegate(listener);
  reply("POST", "payOrder", kAlipayPayReply);
  driver_.tap("支付宝");
  settle();
  sdk::AlipayClient::shared().simulatePaymentResult(sdk::AlipayClient::resultDictionary("9000", "success=\"true\""));
  driver_.pump();
  ASSERT_EQ(listener->told.size(), 1u);
  EXPECT_EQ(listener->told[0], (kit::Json{{"text", "支付宝"}, {"paymentId", "alipay"}}));
  EXPECT_EQ(driver_.navigationStack().size(), 1u) << "told, the screen closes";
}

TEST_F(RechargeTest, TheShortBalanceScreenSendsNothingWithoutAnAmountOrTwiceAtOnce) {
  auto screen = open<SelectPaymentViewController>();
  driver_.tap("支付宝");
  settle();
  EXPECT_TRUE(requestsTo("payOrder").empty());

  screen->setMoney("20");
  replyHeld("POST", "payOrder", {{"done", true}, {"result", {{"pay", nullptr}}}});
  tapTwiceWhileTheReplyIsHeld(
      "payOrder", [&] { driver_.tap("支付宝"); }, [&] { driver_.tap("微信"); });
  releaseHeldAndSettle();
  EXPECT_EQ(requestsTo("payOrder").size(), 1u);
  EXPECT_EQ(lastMessage(), "充值失败");
}

}  // namespace
}  // namespace lz::test
