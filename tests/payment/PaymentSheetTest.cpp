// The recharge screen with the payment services as the program shows them: the service's sheet
// over the window, the person's answer, the provider told of a confirmed payment, and the
// screen's outcome as the service reports it.
#include "PaymentScreenTest.h"
#include "payment/ChargeViewController.h"
#include "payment/PaymentViewController.h"
#include "sdk/PaymentService.h"
#include "shell/AppDelegate.h"
#include "support/ServiceSheets.h"

#include <map>
#include <string>
#include <vector>

namespace lz::test {
namespace {

constexpr const char* kSheetOrder =
    "partner=\"2088\"&out_trade_no=\"TU7\"&subject=\"余额充值\"&total_fee=\"10.00\"&sign=\"abc\"";

class PaymentSheetTest : public PaymentScreenTest {
 protected:
  void SetUp() override {
    PaymentScreenTest::SetUp();
    useServiceSheets();
    sdk::PaymentService::shared().setAddress(apiUrl("provider/"));
    // The WeChat app returns through the system, which hands its URL to the application delegate.
    delegate_ = std::make_shared<AppDelegate>();
    kit::Application::sharedApplication().setDelegate(delegate_);
    WeChatPayBridge::zqAdd_registerWeiXinWithAppID(kPaymentAppId);
    reply("POST", "payOrder", kit::Json{{"done", true}, {"result", {{"pay", kSheetOrder}}}});
  }
  void TearDown() override {
    kit::Application::sharedApplication().setDelegate(nullptr);
    sdk::PaymentService::shared().reset();
    PaymentScreenTest::TearDown();
  }

  void providerAnswers(const char* channel, const char* body) {
    reply("POST", std::string("provider/") + channel, TestServer::Reply{200, "text/plain", body, 0});
  }
  void payTen(const char* channel) {
    auto screen = open(std::make_shared<ChargeViewController>());
    if (std::string(channel) == "weixin") {
      driver_.tap(screen->alipayView());
      driver_.tap("微信");
      driver_.pump();
    }
    driver_.type("请输入充值金额", "10");
    driver_.tap("确认支付");
    settle();
  }
  // What the screen told: the alert's message, else the message view's.
  std::string outcome() const {
    return driver_.alert() ? shownAlert().second : lastMessage();
  }

  std::shared_ptr<AppDelegate> delegate_;
};

struct SheetCase {
  const char* answer;
  const char* providerBody;  // what the provider says to a confirmed payment
  const char* outcome;
  bool notified;
};

const SheetCase kSheetCases[] = {
    {"确认支付", "success", "充值成功", true},
    {"确认支付", "fail", "充值失败", true},
    {"取消", "success", "充值失败", false},
    {"支付失败", "success", "充值失败", false},
};

TEST_F(PaymentSheetTest, AlipayShowsWhatIsPaidAndTheAnswerComesBackAsTheClientReportsIt) {
  for (const auto& c : kSheetCases) {
    SCOPED_TRACE(std::string(c.answer) + " / " + c.providerBody);
    server_.clearRequests();
    providerAnswers("alipay", c.providerBody);
    payTen("alipay");
    ASSERT_TRUE(shownServiceSheet(driver_)) << "the Alipay app's stand-in rises over the screen";
    EXPECT_EQ(serviceSheetTexts(driver_),
              (std::vector<std::string>{"支付宝", "取消", "余额充值", "¥10.00", "确认支付", "支付失败"}));
    ASSERT_TRUE(answerServiceSheet(driver_, c.answer));
    EXPECT_FALSE(shownServiceSheet(driver_)) << "the sheet falls away";
    EXPECT_EQ(outcome(), c.outcome);
    const auto notices = requestsTo("provider/alipay");
    ASSERT_EQ(notices.size(), c.notified ? 1u : 0u) << "only a confirmed payment reaches the provider";
    if (c.notified) {
      EXPECT_EQ(notices[0].formValue("order"), std::optional<std::string>(kSheetOrder));
    }
    driver_.pressAlertButton("OK");
    EXPECT_FALSE(sdk::AlipayClient::shared().hasWaitingPayment()) << "the result was reported";
  }
}

TEST_F(PaymentSheetTest, WeChatPayAnswersThroughTheAppDelegatesUrlEntry) {
  reply("POST", "payOrder",
        kit::Json{{"done", true},
                  {"result",
                   {{"pay",
                     {{"appid", kPaymentAppId}, {"partnerid", "1900000109"}, {"prepayid", "wxTU8"},
                      {"noncestr", "n"}, {"timestamp", "1700000000"}, {"packagename", "Sign=WXPay"}, {"sign", "S"}}}}}});
  const std::map<std::string, int> codes = {{"确认支付", 0}, {"取消", -2}, {"支付失败", -1}};
  for (const auto& c : kSheetCases) {
    SCOPED_TRACE(std::string(c.answer) + " / " + c.providerBody);
    server_.clearRequests();
    providerAnswers("weixin", c.providerBody);
    payTen("weixin");
    ASSERT_TRUE(shownServiceSheet(driver_)) << "sent: the WeChat app's stand-in is there";
    EXPECT_EQ(serviceSheetTexts(driver_),
              (std::vector<std::string>{"微信支付", "取消", "商户号 1900000109", "订单 wxTU8", "确认支付", "支付失败"}));
    ASSERT_TRUE(answerServiceSheet(driver_, c.answer));
    EXPECT_EQ(outcome(), c.outcome);
    const int code = std::string(c.providerBody) == "fail" ? -1 : codes.at(c.answer);
    EXPECT_EQ(sdk::WeChatClient::shared().handledUrls().back(),
              std::string(kPaymentAppId) + "://pay/?returnKey=&ret=" + std::to_string(code));
    const auto notices = requestsTo("provider/weixin");
    ASSERT_EQ(notices.size(), c.notified ? 1u : 0u);
    if (c.notified) {
      EXPECT_EQ(notices[0].formValue("prepayid"), std::optional<std::string>("wxTU8"));
    }
    driver_.pressAlertButton("OK");
  }
}

TEST_F(PaymentSheetTest, WithoutARegisteredWeChatAppNothingIsSentAndNoSheetShows) {
  WeChatPayBridge::reset();
  sdk::WeChatClient::shared().reset();
  useServiceSheets();
  reply("POST", "payOrder",
        kit::Json{{"done", true}, {"result", {{"pay", {{"appid", kPaymentAppId}, {"prepayid", "wxTU9"}}}}}});
  payTen("weixin");
  EXPECT_FALSE(shownServiceSheet(driver_));
  EXPECT_EQ(lastMessage(), "充值失败");
}

}  // namespace
}  // namespace lz::test
