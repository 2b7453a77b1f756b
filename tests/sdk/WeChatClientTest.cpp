/*
 * Checks the shared WeChat client in both directions. Outgoing, sendReq records a pay request and
 * whether it was sent; incoming, handleOpenURL turns a URL of the app's own scheme into a response
 * for the delegate, taken from the queue filled by simulateResponse or read from the URL itself.
 * The last test joins the two, with a presenter whose answer comes back as a URL.
 */
#include "sdk/WeChatClient.h"

#include "kit/foundation/RunLoop.h"
#include "kit/ui/Application.h"
#include "sdk/WeChatPayResponse.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Keeps what a delegate was handed. The code is optional so that no call at all can be told from a
// call with code 0, and the cast separates a pay response from a plain one.
struct RecordingDelegate : sdk::WeChatResponseDelegate {
  void onResp(const sdk::WeChatResponse& response) override {
    ++calls;
    code = response.errCode();
    wasPay = dynamic_cast<const sdk::WeChatPayResponse*>(&response) != nullptr;
  }
  int calls = 0;
  std::optional<int> code;
  bool wasPay = false;
};

sdk::WeChatPayRequest payRequest() {
  return {"wxtestapp", "partner", "prepay", "nonce", 1500000000u, "Sign=WXPay", "signature"};
}

class WeChatClientTest : public ::testing::Test {
 protected:
  void SetUp() override { client.reset(); }
  void TearDown() override { client.reset(); }
  sdk::WeChatClient& client = sdk::WeChatClient::shared();
};

// A refused registration is still recorded, which is why the empty id appears first in the list.
TEST_F(WeChatClientTest, EmptyAppIdLeavesClientUnconfigured) {
  EXPECT_FALSE(client.registerApp(""));
  EXPECT_FALSE(client.isRegistered());
  EXPECT_TRUE(client.registerApp("wxtestapp"));
  EXPECT_EQ(client.appId(), "wxtestapp");
  EXPECT_EQ(client.registrations(), (std::vector<std::string>{"", "wxtestapp"}));
}

// Sending needs both a registered id and an installed WeChat. A request that could not be sent is
// recorded too, marked as not sent.
TEST_F(WeChatClientTest, PayRequestIsSentOnlyWhenRegisteredAndWeChatIsThere) {
  struct Case {
    bool registered;
    bool installed;
    bool sent;
  };
  for (const Case& c : {Case{false, false, false}, Case{false, true, false}, Case{true, false, false},
                        Case{true, true, true}}) {
    client.reset();
    if (c.registered) client.registerApp("wxtestapp");
    client.simulateWeChatInstalled(c.installed);
    EXPECT_EQ(client.sendReq(payRequest()), c.sent) << c.registered << c.installed;
    ASSERT_EQ(client.requests().size(), 1u);
    EXPECT_EQ(client.requests()[0].request, payRequest());
    EXPECT_EQ(client.requests()[0].sent, c.sent);
  }
}

// Each URL delivers one response, oldest first, and the scheme matches whatever its case. The
// third URL is the app's own but finds the queue empty and has no ret value, so it is refused; it
// is still counted among the handled URLs.
TEST_F(WeChatClientTest, OwnUrlHandsQueuedResponsesToDelegateInOrder) {
  client.registerApp("wxTestApp");
  client.simulateResponse(std::make_shared<sdk::WeChatPayResponse>(sdk::WeChatResponse::kUserCancel));
  client.simulateResponse(std::make_shared<sdk::WeChatResponse>(-4));

  RecordingDelegate first;
  EXPECT_TRUE(client.handleOpenURL("wxtestapp://pay/?returnKey=&ret=-2", first));
  EXPECT_EQ(first.calls, 1);
  EXPECT_EQ(first.code, -2);
  EXPECT_TRUE(first.wasPay);

  RecordingDelegate second;
  EXPECT_TRUE(client.handleOpenURL("WXTESTAPP://oauth", second));
  EXPECT_EQ(second.code, -4);
  EXPECT_FALSE(second.wasPay);

  RecordingDelegate third;
  EXPECT_FALSE(client.handleOpenURL("wxtestapp://pay/", third)) << "nothing left to carry";
  EXPECT_EQ(third.calls, 0);
  EXPECT_EQ(client.handledUrls().size(), 3u);
}

// A queued response is given up only to a URL of the registered id. The schemes wxtestapp2 and
// wxtest show that the whole scheme must match, not a prefix in either direction.
TEST_F(WeChatClientTest, OtherUrlsAreLeftAloneAndKeepTheQueuedResponse) {
  client.simulateResponse(std::make_shared<sdk::WeChatPayResponse>(0));
  RecordingDelegate delegate;
  EXPECT_FALSE(client.handleOpenURL("wxtestapp://pay/", delegate)) << "no id registered";

  client.registerApp("wxtestapp");
  for (const char* url : {"YX://safepay/?result=1", "wxtestapp2://pay/", "wxtest://pay/", "no scheme at all", ""}) {
    EXPECT_FALSE(client.handleOpenURL(url, delegate)) << url;
  }
  EXPECT_EQ(delegate.calls, 0);
  EXPECT_EQ(client.pendingResponses(), 1u);
}

// With nothing queued, the response is built from the URL's ret value. The path must begin with
// pay/ directly after the scheme, so the same text further along doesn't count, nor does payment/;
// ret may stand anywhere in the query but must be a number.
TEST_F(WeChatClientTest, OnlyThePayPathRightAfterTheSchemeCarriesAPayResult) {
  client.registerApp("wxtestapp");
  struct Case {
    const char* url;
    std::optional<int> code;
  };
  const Case cases[] = {
      {"wxtestapp://pay/?returnKey=&ret=0", 0},
      {"WXTESTAPP://pay/?ret=-2&returnKey=", -2},
      {"wxtestapp://pay/x?ret=-1", -1},
      {"wxtestapp://oauth/?ret=0&state=://pay/", std::nullopt},
      {"wxtestapp://evil/://pay/?ret=0", std::nullopt},
      {"wxtestapp:?ret=0&://pay/", std::nullopt},
      {"wxtestapp://payment/?ret=0", std::nullopt},
      {"wxtestapp://pay/?ret=zero", std::nullopt},
  };
  for (const auto& c : cases) {
    RecordingDelegate delegate;
    // The return value and the delegate must agree: true exactly when a code was delivered.
    EXPECT_EQ(client.handleOpenURL(c.url, delegate), c.code.has_value()) << c.url;
    EXPECT_EQ(delegate.code, c.code) << c.url;
  }
}

TEST_F(WeChatClientTest, ResetForgetsRegistrationQueueAndRecords) {
  client.registerApp("wxtestapp");
  client.simulateWeChatInstalled(true);
  client.simulateResponse(std::make_shared<sdk::WeChatPayResponse>(0));
  client.sendReq(payRequest());
  client.reset();
  EXPECT_FALSE(client.isRegistered());
  EXPECT_TRUE(client.requests().empty());
  EXPECT_EQ(client.pendingResponses(), 0u);
  client.registerApp("wxtestapp");
  EXPECT_FALSE(client.sendReq(payRequest())) << "the WeChat app is gone again";
}

}  // namespace

namespace {

// Plays the application's side: it notes each URL it is asked to open and accepts it.
struct UrlRecordingApp : kit::ApplicationDelegate {
  bool applicationOpenURL(const std::string& url) override {
    urls.push_back(url);
    return true;
  }
  std::vector<std::string> urls;
};

// With a presenter the request is sent even without a WeChat app, and the answer returns as
// the WeChat app returns: its URL reaches the application delegate on a later turn of the
// loop, never inside the send (whose caller keeps its completion only once the send returned).
TEST_F(WeChatClientTest, ThePersonsAnswerReturnsThroughTheApplicationsUrlEntryLater) {
  auto app = std::make_shared<UrlRecordingApp>();
  kit::Application::sharedApplication().setDelegate(app);
  client.registerApp("wxtestapp");
  std::optional<sdk::ServicePrompt> shown;
  client.setPresenter([&](const sdk::ServicePrompt& prompt, sdk::ServiceAnswerCallback answer) {
    shown = prompt;
    // Answering at once, while sendReq is still running, is the hardest case for the rule that the
    // URL must not arrive inside the send.
    answer(sdk::ServiceAnswer::Cancelled);
  });
  EXPECT_TRUE(client.sendReq(payRequest()));
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->service, "微信支付");
  EXPECT_TRUE(app->urls.empty()) << "not inside the send";
  // The loop has to turn for the URL to arrive; the limit keeps a lost answer from hanging the
  // test.
  kit::RunLoop::main().runUntil([&] { return !app->urls.empty(); }, 1);
  EXPECT_EQ(app->urls, std::vector<std::string>{"wxtestapp://pay/?returnKey=&ret=-2"});

  RecordingDelegate delegate;
  // Nothing was queued with simulateResponse, so the code can only come from ret=-2 in the URL.
  EXPECT_TRUE(client.handleOpenURL(app->urls.front(), delegate)) << "the URL carries its own response";
  EXPECT_EQ(delegate.code, -2);
  EXPECT_TRUE(delegate.wasPay);
  // The application object is shared, so the delegate is taken off again before later tests run.
  kit::Application::sharedApplication().setDelegate(nullptr);
}

}  // namespace
