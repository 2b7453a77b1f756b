/*
 * Checks how payments are handed to the Alipay and WeChat clients and how their answers come back
 * as a single paid flag. A test sends an order along with a completion, has the simulated client
 * produce a result, and looks at what the completion was told. A WeChat answer takes two steps:
 * the client is given a response, then the return URL is opened so that the bridge collects it.
 * Clients and bridges are shared by the whole process, so the fixture resets them around each
 * test.
 */
#include "payment/AlipayBridge.h"
#include "payment/PayOrderHelper.h"
#include "payment/QuemingPayOrderHelper.h"
#include "payment/WeChatPayBridge.h"
#include "sdk/AlipayClient.h"
#include "sdk/WeChatClient.h"
#include "sdk/WeChatPayResponse.h"
#include "shell/AppDelegate.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lz::test {
namespace {

constexpr const char* kHandOverAppId = "wx0123456789abcdef";
// Its scheme is the app id above; the two have to change together.
constexpr const char* kHandOverReturnUrl = "wx0123456789abcdef://pay/?returnKey=&ret=0";

class HandOverTest : public ::testing::Test {
 protected:
  void SetUp() override { resetAll(); }
  void TearDown() override { resetAll(); }
  // Runs before and after each test, since a completion or app id left in this shared state would
  // otherwise carry over into the next one.
  static void resetAll() {
    sdk::AlipayClient::shared().reset();
    sdk::WeChatClient::shared().reset();
    AlipayBridge::reset();
    WeChatPayBridge::reset();
  }

  // Registers the app id and, when `installed`, a WeChat app to send to.
  static void weChatReady(bool installed = true) {
    WeChatPayBridge::zqAdd_registerWeiXinWithAppID(kHandOverAppId);
    sdk::WeChatClient::shared().simulateWeChatInstalled(installed);
  }
  // Only the completion and the time stamp vary; the other fields are fixed so that a test can
  // compare the whole request. Nothing is returned: a request that could not be sent is seen
  // through its completion.
  static void sendWeChat(std::function<void(bool)> completion, const std::string& timeStamp = "1700000000") {
    WeChatPayBridge::zqAdd_senPayRequsetWithAppID(kHandOverAppId, "p1", "prepay-1", "n1", timeStamp, "Sign=WXPay",
                                                  "S1", std::move(completion));
  }
  static void returnFromWeChat(int code) {
    // The response has to be with the client before the URL is opened, because opening the URL is
    // what delivers it to the waiting completion.
    sdk::WeChatClient::shared().simulateResponse(std::make_shared<sdk::WeChatPayResponse>(code));
    WeChatPayBridge::zqAdd_handleOpenURL(kHandOverReturnUrl);
  }
};

// What one call of a completion received. Tests collect these in a vector, so a completion called
// twice, or not at all, shows in its size.
struct AlipayOutcome {
  kit::Json result;
  bool paid = false;
};

TEST_F(HandOverTest, AlipayResultsBecomeOneFlagForBothHelpers) {
  struct Case {
    const char* name;
    kit::Json result;
    bool paid;
    kit::Json handedBack;  // null: the client's result unchanged
  };
  // Paid takes both a status of 9000, as text or as a number, and a success pair that is exactly
  // "true". In the first case the result text is split at "&" and "=", and the quotes are
  // stripped, which gives sign_type RSA and success true; those pairs are handed back. An unpaid
  // case hands back the client's own result, untouched.
  const Case cases[] = {
      {"paid", sdk::AlipayClient::resultDictionary("9000", "success=\"true\"&sign_type=\"RSA\""), true,
       {{"sign_type", "RSA"}, {"success", "true"}}},
      {"TRUE is not true", sdk::AlipayClient::resultDictionary("9000", "success=\"TRUE\""), false, nullptr},
      {"cancelled", sdk::AlipayClient::resultDictionary("6001", "success=\"true\""), false, nullptr},
      {"no result pairs", sdk::AlipayClient::resultDictionary("9000", "  "), false, nullptr},
      {"a number status", {{"resultStatus", 9000}, {"result", "success=\"true\""}}, true, {{"success", "true"}}},
      {"pieces without =", sdk::AlipayClient::resultDictionary("9000", "success&true"), false, nullptr},
      {"empty", kit::Json::object(), false, nullptr},
  };
  using Helper = std::function<void(const std::string&, AlipayPayment::Completion)>;
  // Both helpers run through the same table, so a change to how one reads results must be made in
  // the other too.
  const Helper helpers[] = {&PayOrderHelper::alipayForOrder, &QuemingPayOrderHelper::alipayForOrder};
  for (const auto& helper : helpers) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      std::vector<AlipayOutcome> outcomes;
      helper("partner=\"1\"&sign=\"x\"", [&outcomes](const kit::Json& result, bool paid) {
        outcomes.push_back({result, paid});
      });
      // The client keeps its payments from case to case, so the latest one is the order just sent.
      ASSERT_EQ(sdk::AlipayClient::shared().payments().back().orderString, "partner=\"1\"&sign=\"x\"");
      EXPECT_EQ(sdk::AlipayClient::shared().payments().back().scheme, "YX");
      EXPECT_TRUE(outcomes.empty());
      ASSERT_TRUE(sdk::AlipayClient::shared().simulatePaymentResult(c.result));
      ASSERT_EQ(outcomes.size(), 1u);
      EXPECT_EQ(outcomes[0].paid, c.paid);
      EXPECT_EQ(outcomes[0].result, c.handedBack.is_null() ? c.result : c.handedBack);
    }
  }
}

TEST_F(HandOverTest, OnlySafepayUrlsReachTheAlipayClient) {
  // What counts is the host, which must be "safepay": the case of the scheme, a user, a port, a
  // path and a query make no difference. In the third URL the host is what remains between "user@"
  // and ":80".
  for (const char* url : {"YX://safepay/?result=%7B%7D", "yx://safepay", "YX://user@safepay:80/x"}) {
    AlipayBridge::zqAdd_handleOpenURL(url);
  }
  // The host is compared with its case, so SAFEPAY is turned away. "safepay" and "YX:safepay" have
  // no "//" and therefore no host at all.
  for (const char* url : {"YX://platformapi/startapp", "YX://SAFEPAY/", "safepay", "YX:safepay", "",
                          "wx0123456789abcdef://pay/?ret=0"}) {
    AlipayBridge::zqAdd_handleOpenURL(url);
  }
  EXPECT_EQ(sdk::AlipayClient::shared().processedUrls(),
            (std::vector<std::string>{"YX://safepay/?result=%7B%7D", "yx://safepay", "YX://user@safepay:80/x"}));
  // With nothing kept, a standby result changes nothing.
  EXPECT_TRUE(sdk::AlipayClient::shared().simulateStandbyResult(sdk::AlipayClient::resultDictionary("9000", "")));
  // std::monostate means that no value is held under the callback key.
  EXPECT_TRUE(std::holds_alternative<std::monostate>(AlipayBridge::_zqAdd_readValueWithKey(AlipayBridge::kCallbackConfigKey)));
}

TEST_F(HandOverTest, WeChatPayRequestCarriesTheFieldsAndTheTimeStampAsANumber) {
  weChatReady();
  struct Case {
    const char* text;
    std::uint32_t number;
  };
  // The text is read as a leading number: spaces are skipped and reading stops at the first other
  // character, so "  42x" gives 42. Text without digits and negative numbers give 0, and
  // 99999999999 is held at 4294967295, the largest value of 32 bits, instead of wrapping round.
  const Case cases[] = {{"1700000000", 1700000000u}, {"", 0}, {"abc", 0}, {"  42x", 42},
                        {"4294967295", 4294967295u}, {"99999999999", 4294967295u}, {"-5", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    sendWeChat([](bool) {}, c.text);
    const auto& sent = sdk::WeChatClient::shared().requests().back();
    EXPECT_TRUE(sent.sent);
    EXPECT_EQ(sent.request, (sdk::WeChatPayRequest{kHandOverAppId, "p1", "prepay-1", "n1", c.number, "Sign=WXPay", "S1"}));
  }
}

TEST_F(HandOverTest, AWeChatResponseSettlesThePendingCompletionOnce) {
  struct Case {
    int code;
    bool paid;
  };
  // Of these codes only 0 counts as paid; the rest reach the completion as the same plain false.
  const Case cases[] = {{0, true}, {-2, false}, {-1, false}, {-3, false}};
  weChatReady();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    std::vector<bool> outcomes;
    sendWeChat([&outcomes](bool paid) { outcomes.push_back(paid); });
    EXPECT_TRUE(outcomes.empty());
    returnFromWeChat(c.code);
    EXPECT_EQ(outcomes, std::vector<bool>{c.paid});

    // Counted before the second return, so an unchanged count shows that the bridge dropped the
    // URL itself.
    const auto handled = sdk::WeChatClient::shared().handledUrls().size();
    returnFromWeChat(0);
    EXPECT_EQ(sdk::WeChatClient::shared().handledUrls().size(), handled) << "nothing pending: the URL is not offered";
    EXPECT_EQ(outcomes, std::vector<bool>{c.paid});
    // The URL of the second return was not offered, so its response was not collected. A fresh
    // client, registered again, keeps it out of the next case.
    sdk::WeChatClient::shared().reset();
    weChatReady();
  }
}

TEST_F(HandOverTest, ARequestNotSentFailsAtOnceAndKeepsTheEarlierCompletion) {
  weChatReady();
  std::vector<std::string> outcomes;
  sendWeChat([&outcomes](bool paid) { outcomes.push_back(paid ? "first yes" : "first no"); });
  // WeChat goes away between the two sends, so the first request is accepted and the second is
  // not. The second completion is told no during its own send and is not stored, which leaves the
  // first one in place for the return.
  sdk::WeChatClient::shared().simulateWeChatInstalled(false);
  sendWeChat([&outcomes](bool paid) { outcomes.push_back(paid ? "second yes" : "second no"); });
  EXPECT_EQ(outcomes, std::vector<std::string>{"second no"});
  returnFromWeChat(0);
  EXPECT_EQ(outcomes, (std::vector<std::string>{"second no", "first yes"}));
}

TEST_F(HandOverTest, OnlyTheLatestOfTwoAcceptedRequestsIsTold) {
  weChatReady();
  std::vector<std::string> outcomes;
  sendWeChat([&outcomes](bool) { outcomes.push_back("first"); });
  // The bridge holds one completion: a second accepted request replaces the first, whose
  // completion is then not called.
  sendWeChat([&outcomes](bool) { outcomes.push_back("second"); });
  returnFromWeChat(0);
  EXPECT_EQ(outcomes, std::vector<std::string>{"second"});
}

TEST_F(HandOverTest, AResponseOfAnotherKindLeavesTheCompletionWaiting) {
  weChatReady();
  std::vector<bool> outcomes;
  sendWeChat([&outcomes](bool paid) { outcomes.push_back(paid); });
  // The code is 0, which would read as paid if the bridge did not check the kind of response.
  sdk::WeChatClient::shared().simulateResponse(std::make_shared<sdk::WeChatResponse>(0));
  WeChatPayBridge::zqAdd_handleOpenURL(kHandOverReturnUrl);
  EXPECT_TRUE(outcomes.empty());
  // Uses a failing code, so the single false can only come from this response and not from a late
  // reading of the one before.
  returnFromWeChat(-2);
  EXPECT_EQ(outcomes, std::vector<bool>{false});
}

TEST_F(HandOverTest, ACompletionThatPaysAgainKeepsItsNewRequestWaiting) {
  weChatReady();
  std::vector<std::string> outcomes;
  sendWeChat([&outcomes](bool) {
    outcomes.push_back("first");
    // Sends from inside the running completion. The bridge has to let go of the stored completion
    // before calling it; clearing it afterwards would wipe out this new one, and "second" would
    // not arrive.
    sendWeChat([&outcomes](bool) { outcomes.push_back("second"); });
  });
  returnFromWeChat(0);
  returnFromWeChat(0);
  EXPECT_EQ(outcomes, (std::vector<std::string>{"first", "second"}));
}

TEST_F(HandOverTest, TheApplicationDelegatesUrlEntryReachesBothBridges) {
  weChatReady();
  std::vector<bool> outcomes;
  sendWeChat([&outcomes](bool paid) { outcomes.push_back(paid); });
  auto delegate = std::make_shared<AppDelegate>();
  sdk::WeChatClient::shared().simulateResponse(std::make_shared<sdk::WeChatPayResponse>(0));
  EXPECT_TRUE(delegate->applicationOpenURL(kHandOverReturnUrl));
  EXPECT_EQ(outcomes, std::vector<bool>{true});

  AlipayBridge::zqAdd_sendPayWithOrderInfo("signed", "YX", [&outcomes](bool paid) { outcomes.push_back(paid); });
  EXPECT_TRUE(delegate->applicationOpenURL("YX://safepay/?result"));
  // Only the Alipay URL is listed, so the WeChat URL opened earlier through the same entry did not
  // reach the Alipay client.
  EXPECT_EQ(sdk::AlipayClient::shared().processedUrls(), std::vector<std::string>{"YX://safepay/?result"});
  sdk::AlipayClient::shared().simulateStandbyResult(sdk::AlipayClient::resultDictionary("9000", ""));
  // Both completions write to one vector: the first true is WeChat's and the second is Alipay's.
  EXPECT_EQ(outcomes, (std::vector<bool>{true, true}));
}

TEST_F(HandOverTest, TheApplicationIdIsRegisteredAndKept) {
  WeChatPayBridge::zqAdd_registerWeiXinWithAppID(kHandOverAppId);
  EXPECT_EQ(sdk::WeChatClient::shared().registrations(), std::vector<std::string>{kHandOverAppId});
  // std::get throws when the variant holds something other than a string, so a missing id fails
  // the test as well.
  EXPECT_EQ(std::get<std::string>(WeChatPayBridge::_zqAdd_readValueWithKey(WeChatPayBridge::kAppIdKey)), kHandOverAppId);
}

}  // namespace
}  // namespace lz::test
