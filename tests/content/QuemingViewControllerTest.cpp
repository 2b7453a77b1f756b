/*
 * Opens the partner's web page from the test server and checks how "lz:" links on it become an
 * Alipay payment or a share sheet, and how the outcome returns to the partner as a page load. A
 * test opens the screen, follows a link, reads what AlipayClient or ShareSheet recorded, simulates
 * the end and looks at the requests that reached the server. Both are shared singletons that keep
 * their records, so the fixture resets them around each test and some loops do so again for each
 * case. The link parser is also tested by itself, without a screen.
 */
#include "ContentScreenTest.h"
#include "app/records/SessionStore.h"
#include "content/QuemingBridgeLink.h"
#include "content/QuemingViewController.h"
#include "kit/foundation/Text.h"
#include "kit/net/WebView.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/ScrollView.h"
#include "sdk/AlipayClient.h"
#include "sdk/PaymentService.h"
#include "sdk/ShareSheet.h"
#include "support/ServiceSheets.h"

namespace lz::test {
namespace {

class QuemingViewControllerTest : public ContentScreenTest {
 protected:
  void SetUp() override {
    ContentScreenTest::SetUp();
    sdk::AlipayClient::shared().reset();
    sdk::ShareSheet::shared().reset();
    useSettings({{"LANZHI_PARTNER_BASE_URL", apiUrl("partner/")},
                 {"LANZHI_PARTNER_ENTERPRISE_ID", "ab12cd"},
                 {"LANZHI_SHARE_APP_KEY", "0123456789abcdef01234567"}});
    // The "&" in the user id shows whether addresses are encoded: it must arrive as %26, or the
    // query would split at that place.
    SessionStore::shared().setUuId(kit::Json("a&b"));
    SessionStore::shared().setLevel(kit::Json(3));
    // Each page answers with its own path as its text, so a test can tell from the visible text
    // which page is shown.
    for (const char* page : {"partner/", "partner/succeed", "partner/failure", "partner/shareSucceed", "elsewhere/"}) {
      reply("GET", page, TestServer::Reply{200, "text/html", std::string("<p>") + page + "</p>", 0});
    }
  }
  void TearDown() override {
    sdk::AlipayClient::shared().reset();
    sdk::ShareSheet::shared().reset();
    ContentScreenTest::TearDown();
  }

  // Takes either the link itself or its visible text on the page. A failed assertion leaves only
  // this helper, so callers still check the recorded payments or shares themselves.
  void follow(QuemingViewController& screen, const std::string& link) {
    ASSERT_TRUE(widgets_.followLink(screen.webView(), link));
    settle();
  }
  const std::vector<sdk::AlipayClient::Payment>& payments() const { return sdk::AlipayClient::shared().payments(); }
  const std::vector<sdk::ShareSheet::Presentation>& shares() const {
    return sdk::ShareSheet::shared().presentations();
  }
  // The result that counts as paid: code 9000 together with success="true" in its text. A result
  // with code 6001 and an empty text stands for the other outcome in the tests below.
  static kit::Json paid() { return sdk::AlipayClient::resultDictionary("9000", "success=\"true\"&out_trade_no=\"7\""); }
};

TEST_F(QuemingViewControllerTest, ThePartnerPageOpensForTheSessionsUserWithItsValuesEncoded) {
  // The server holds its answers back so that the overlay can be seen while the page is still
  // loading; releasing them lets the load end and the overlay go.
  server_.hold();
  auto screen = pushNow(std::make_shared<QuemingViewController>());
  EXPECT_EQ(driver_.progressText(), std::optional<std::string>("加载中..."));
  server_.releaseAll();
  settle();
  EXPECT_EQ(driver_.progressText(), std::nullopt);
  EXPECT_EQ(screen->title(), "雀鸣币");
  const auto asked = requestsTo("partner/");
  ASSERT_EQ(asked.size(), 1u);
  // The id and the level come from the session and ueid from the settings, with "a&b" written as
  // a%26b.
  EXPECT_EQ(asked[0].target, apiPrefix_ + "partner/?uuid=a%26b&ueid=ab12cd&level=3&appType=IOS");
  EXPECT_EQ(screen->webView()->pageUrl(), apiUrl("partner/?uuid=a%26b&ueid=ab12cd&level=3&appType=IOS"));
  for (const auto& child : screen->webView()->scrollView()->subviews()) {
    if (std::dynamic_pointer_cast<kit::ImageView>(child)) {
      EXPECT_TRUE(child->isHidden());
    }
  }
  EXPECT_FALSE(screen->webView()->scrollView()->showsVerticalScrollIndicator());
}

// The order is the third piece between colons and is passed on as it stands: "lz:charge:T%20U:X"
// pays "T%20U", without decoding it and without the "X". The result then decides which of the two
// answer pages is loaded.
TEST_F(QuemingViewControllerTest, AChargeLinkPaysItsOrderTextAndThePartnerLearnsTheOutcome) {
  struct Case {
    const char* link;
    const char* order;
    kit::Json result;
    const char* answerPage;
  };
  const Case cases[] = {
      {"lz:charge:T", "T", paid(), "partner/succeed"},
      {"lz:charge:T%20U:X", "T%20U", paid(), "partner/succeed"},
      {"lz:charge:T", "T", sdk::AlipayClient::resultDictionary("6001", ""), "partner/failure"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link);
    sdk::AlipayClient::shared().reset();
    // Opening the screen and earlier cases leave requests behind; clearing them lets the single
    // expected answer be counted per case.
    server_.clearRequests();
    auto screen = open<QuemingViewController>();
    follow(*screen, c.link);
    ASSERT_EQ(payments().size(), 1u);
    EXPECT_EQ(payments()[0].orderString, c.order);
    EXPECT_EQ(payments()[0].scheme, "YX");
    ASSERT_TRUE(sdk::AlipayClient::shared().simulatePaymentResult(c.result));
    settle();
    const auto answers = requestsTo(c.answerPage);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].target, apiPrefix_ + c.answerPage + "?uuid=a%26b&appType=IOS");
  }
}

TEST_F(QuemingViewControllerTest, ASecondChargeWhileAPaymentAwaitsItsEndIsIgnored) {
  auto screen = open<QuemingViewController>();
  follow(*screen, "lz:charge:T1");
  // This charge is dropped, not queued: after the first payment has ended, the second one recorded
  // is T3.
  follow(*screen, "lz:charge:T2");
  ASSERT_EQ(payments().size(), 1u);
  ASSERT_TRUE(sdk::AlipayClient::shared().simulatePaymentResult(paid()));
  settle();
  follow(*screen, "lz:charge:T3") ;
  ASSERT_EQ(payments().size(), 2u) << "once the first has ended the next one pays";
  EXPECT_EQ(payments()[1].orderString, "T3");
}

// The links are judged by the page the web view shows at that moment. The same two links act on
// the partner's page, but after moving to another page of the same server neither a payment nor a
// share starts.
TEST_F(QuemingViewControllerTest, BridgeLinksOnAPageFromElsewhereDoNothing) {
  auto screen = open<QuemingViewController>();
  screen->webView()->loadRequest(apiUrl("elsewhere/"));
  settle();
  ASSERT_EQ(screen->webView()->pageUrl(), apiUrl("elsewhere/"));
  follow(*screen, "lz:charge:T");
  follow(*screen, "lz:WeiXinShare&k1=A=B&k2=C&k3=D&k4=E&k5=F&k6=G");
  EXPECT_TRUE(payments().empty());
  EXPECT_TRUE(shares().empty());
}

TEST_F(QuemingViewControllerTest, ThePartnerPageIsTheOneItWasRedirectedToAndItsLinksActOnlyUnderTheBase) {
  // "localhost" names this same server as another host.
  const std::string otherHost = "http://localhost:" + std::to_string(server_.port());
  // The same links are served inside and outside the base, so only the address of the page decides
  // whether they act.
  const std::string linksPage =
      "<a href=\"lz:charge:T\">充值</a><a href=\"lz:WeiXinShare&k1=A=B&k2=C&k3=D&k4=E&k5=F&k6=G\">分享</a>";
  server_.reply("GET", "/evil.html", TestServer::Reply{200, "text/html", linksPage, 0});
  // Every other page below the base, however its path reads.
  server_.handleUnder("GET", apiPrefix_ + "partner/", [linksPage](const TestServer::Request&) {
    return TestServer::Reply{200, "text/html", linksPage, 0};
  });
  struct Case {
    std::string target;
    bool trusted;
  };
  // A server that merges "//" before removing dot segments serves the escaped ones from
  // outside the base.
  const Case cases[] = {
      {otherHost + "/evil.html", false},
      {otherHost + apiPrefix_ + "partner/evil.html", false},
      {apiUrl("partner/x//%2e%2e/%2e%2e/evil.html"), false},
      {apiUrl("partner//%2E%2E/evil.html"), false},
      {apiUrl("partner/x///%2e%2e/%2e%2e/%2e%2e/evil.html"), false},
      {apiUrl("partner/home/"), true},
      {apiUrl("partner/x//home.html"), true},
  };
  // In "partner/x//%2e%2e/%2e%2e/evil.html", resolving the dot segments first removes the empty
  // segment and "x" and stays below partner/. Merging "//" first removes "x" and "partner" and
  // ends outside. Such pages therefore count as outside, while "x//home.html", which has no dot
  // segments, counts as inside. On localhost the host differs, so even a path below the base does
  // not help.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    sdk::AlipayClient::shared().reset();
    sdk::ShareSheet::shared().reset();
    reply("GET", "partner/", TestServer::Reply{302, "text/html", "", 0, {{"Location", c.target}}});
    auto screen = open<QuemingViewController>();
    // The page's address is the one after the redirect, with its escapes kept, and that is what
    // the links are judged by.
    EXPECT_EQ(screen->webView()->pageUrl(), c.target);
    follow(*screen, "充值");
    follow(*screen, "分享");
    EXPECT_EQ(payments().size(), c.trusted ? 1u : 0u);
    EXPECT_EQ(shares().size(), c.trusted ? 1u : 0u);
  }
}

// The shared address is the stretch from the first value up to "&k5" and keeps its escapes, while
// the sheet's text is the decoded value of k4 alone.
TEST_F(QuemingViewControllerTest, AShareLinkOpensTheSheetAndOnlyASuccessLoadsTheAnswerPage) {
  auto screen = open<QuemingViewController>();
  follow(*screen, "lz:WeiXinShare&k1=A=B&k2=C&k3=D&k4=%E5%88%86%E4%BA%AB&k5=F&k6=G");
  ASSERT_EQ(shares().size(), 1u);
  const auto& shown = shares()[0];
  EXPECT_EQ(shown.text, "分享");
  EXPECT_EQ(shown.weChatSessionUrl, "A=B&k2=C&k3=D&k4=%E5%88%86%E4%BA%AB");
  EXPECT_EQ(shown.appKey, "0123456789abcdef01234567");
  EXPECT_EQ(shown.targets, std::vector<sdk::ShareSheet::Target>{sdk::ShareSheet::Target::WeChatSession});
  EXPECT_FALSE(shown.image) << "G is no web address: nothing is fetched";

  for (auto outcome : {sdk::ShareSheet::Outcome::Cancelled, sdk::ShareSheet::Outcome::Failed}) {
    ASSERT_TRUE(sdk::ShareSheet::shared().simulateShareFinished(outcome));
    settle();
    EXPECT_TRUE(requestsTo("partner/shareSucceed").empty());
    // Each outcome ends the sheet that is open, so a new share is started for the next one; the
    // last round leaves the sheet that the success below finishes.
    follow(*screen, "lz:WeiXinShare&k1=A=B&k2=C&k3=D&k4=E&k5=F&k6=G");
  }
  ASSERT_TRUE(sdk::ShareSheet::shared().simulateShareFinished(sdk::ShareSheet::Outcome::Succeeded));
  settle();
  const auto answers = requestsTo("partner/shareSucceed");
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].target, apiPrefix_ + "partner/shareSucceed?uuid=a%26b&appType=IOS");
}

// As in the program: the share and the payment ask the person on a sheet, and the partner
// learns what the person answered.
TEST_F(QuemingViewControllerTest, OnTheServicesSheetsAShareAndAChargeEndAsThePersonAnswers) {
  useServiceSheets();
  sdk::PaymentService::shared().setAddress(apiUrl("provider/"));
  reply("POST", "provider/alipay", TestServer::Reply{200, "text/plain", "success", 0});
  auto screen = open<QuemingViewController>();

  // The cancelled share goes first and the confirmed one second, so a single request for the
  // answer page afterwards must come from the second.
  for (const char* answer : {"取消", "分享"}) {
    SCOPED_TRACE(answer);
    follow(*screen, "lz:WeiXinShare&k1=A=B&k2=C&k3=D&k4=%E4%B8%80%E8%B5%B7&k5=F&k6=G");
    EXPECT_EQ(serviceSheetTexts(driver_), (std::vector<std::string>{"分享到微信", "取消", "一起", "A=B&k2=C&k3=D&k4=%E4%B8%80%E8%B5%B7", "分享"}));
    ASSERT_TRUE(answerServiceSheet(driver_, answer));
    EXPECT_FALSE(shownServiceSheet(driver_));
  }
  ASSERT_EQ(requestsTo("partner/shareSucceed").size(), 1u) << "the cancelled share loads nothing";

  // The sheet takes its product name from subject and its price from total_fee, shown as ¥10.00.
  const char* order = "subject=\"雀鸣币\"&total_fee=\"10.00\"&out_trade_no=\"QM1\"";
  for (const char* answer : {"取消", "支付失败", "确认支付"}) {
    SCOPED_TRACE(answer);
    follow(*screen, std::string("lz:charge:") + order);
    EXPECT_EQ(serviceSheetTexts(driver_), (std::vector<std::string>{"支付宝", "取消", "雀鸣币", "¥10.00", "确认支付", "支付失败"}));
    ASSERT_TRUE(answerServiceSheet(driver_, answer));
  }
  // Cancelling and failing both count as a failure for the partner, hence two requests here and
  // one for the confirmed payment.
  EXPECT_EQ(requestsTo("partner/failure").size(), 2u);
  EXPECT_EQ(requestsTo("partner/succeed").size(), 1u);
  const auto notices = requestsTo("provider/alipay");
  ASSERT_EQ(notices.size(), 1u) << "only the confirmed payment reaches the provider";
  EXPECT_EQ(notices[0].formValue("order"), std::optional<std::string>(order));
}

TEST_F(QuemingViewControllerTest, TheSharePictureComesFromAWebAddressOnly) {
  reply("GET", "share.jpg", TestServer::Reply{200, "image/jpeg", jpegOf(photo()), 0});
  auto screen = open<QuemingViewController>();
  // Encoded so that the address passes through the link as one value; the screen decodes it before
  // fetching the picture.
  const std::string picture = kit::text::percentEncode(apiUrl("share.jpg"));
  follow(*screen, "lz:WeiXinShare&k1=A=B&k2=C&k3=D&k4=E&k5=F&k6=" + picture);
  ASSERT_EQ(shares().size(), 1u);
  ASSERT_TRUE(shares()[0].image);
  EXPECT_EQ(shares()[0].image->pixelWidth(), photo()->pixelWidth());
  // Decoded, this is a file address and not a web one. The sheet still opens, only without a
  // picture.
  follow(*screen, "lz:WeiXinShare&k1=A=B&k2=C&k3=D&k4=E&k5=F&k6=file%3A%2F%2F%2Fetc%2Fpasswd");
  ASSERT_EQ(shares().size(), 2u);
  EXPECT_FALSE(shares()[1].image);
}

// Each share link here breaks one form the parser needs: k1 without its second "=", k4 or k6
// without a value, k6 missing, or an escape such as "%ZZ" that cannot be decoded.
TEST_F(QuemingViewControllerTest, LinksWithTooFewPiecesAreIgnored) {
  auto screen = open<QuemingViewController>();
  for (const char* link : {"lz:charge", "lz:charge:", "lz:WeiXinShare", "lz:WeiXinShare&k1=A=B&k2=C&k3=D&k4=E&k5=F",
                           "lz:WeiXinShare&k1=A&k2=C&k3=D&k4=E&k5=F&k6=G", "lz:WeiXinShare&k1=A=B&k2=C&k3=D&k4&k5=F&k6=G",
                           "lz:WeiXinShare&k1=A=B&k2=C&k3=D&k4=E&k5=F&k6", "lz:WeiXinShare&k1=%ZZ=B&k2&k3&k4=E&k5&k6=G"}) {
    SCOPED_TRACE(link);
    follow(*screen, link);
  }
  EXPECT_EQ(payments().size(), 1u) << "only \"lz:charge:\" has its three pieces (an empty order text)";
  EXPECT_TRUE(shares().empty());
}

// A failed load has to end the overlay just as a finished one does; the web view then has no page
// address.
TEST_F(QuemingViewControllerTest, AFailedPageLoadHidesTheOverlay) {
  reply("GET", "partner/", failing());
  auto screen = open<QuemingViewController>();
  EXPECT_EQ(driver_.progressText(), std::nullopt);
  EXPECT_EQ(screen->webView()->pageUrl(), "");
}

// A charge link must begin with "lz"; the same words further inside a web address give no order.
TEST(QuemingBridgeLinkTest, TheLinksPiecesAsTheBridgeReadsThem) {
  EXPECT_EQ(QuemingBridgeLink::chargeOrder("lz:charge:T:X"), std::optional<std::string>("T"));
  EXPECT_EQ(QuemingBridgeLink::chargeOrder("https://p.example/lz:charge:T"), std::nullopt);
  struct Case {
    const char* link;
    const char* head;
    const char* text;
    const char* image;
  };
  const Case cases[] = {
      {"lz:WeiXinShare&k1=A=B&k2=C&k3=D&k4=E&k5=F&k6=G", "A=B&k2=C&k3=D&k4=E", "E", "G"},
      {"lz:WeiXinShare&k1=A=B=C&k2=C&k3=D&k4=E=X&k5=F&k6=G=Y", "A=B&k2=C&k3=D&k4=E=X", "E", "G"},
      {"lz:WeiXinShare&k1=%41%3D=B&k2=C&k3=D&k4=&k5=F&k6=G&k7=H", "A==B&k2=C&k3=D&k4=", "", "G"},
  };
  // Surplus pieces are cut off: "k1=A=B=C" gives "A=B", and "k6=G=Y" gives "G". An extra "=X" on
  // k4 stays in the link but not in the text. The first piece of k1 is decoded, so "%41%3D=B"
  // becomes "A==B", and an empty k4 is accepted as an empty text.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link);
    auto share = QuemingBridgeLink::share(c.link);
    ASSERT_TRUE(share);
    EXPECT_EQ(share->link, c.head);
    EXPECT_EQ(share->text, c.text);
    EXPECT_EQ(share->imageUrl, c.image);
  }
}

}  // namespace
}  // namespace lz::test

namespace lz::test {
namespace {

// The address in the page's markup writes "&amp;", which the web view has to turn into "&" before
// the link is split. The tap goes by the visible text, as on a real page.
TEST_F(QuemingViewControllerTest, BothLinksOfThePartnerPageAreTappedAsAPersonDoesAndNeverLeaveTheApp) {
  reply("GET", "partner/",
        TestServer::Reply{200, "text/html; charset=utf-8",
                          "<h1>雀鸣社</h1><p><a href=\"lz:charge:ORDER\">购买雀鸣币</a></p>"
                          "<p><a href=\"lz:WeiXinShare&amp;k1=u=P&amp;k2=a&amp;k3=b&amp;k4=%E5%88%86%E4%BA%AB&amp;k5=s"
                          "&amp;k6=none\">分享给微信好友</a></p>",
                          0});
  auto screen = open<QuemingViewController>();
  ASSERT_TRUE(widgets_.tapLink(screen->webView(), "购买雀鸣币"));
  settle();
  ASSERT_EQ(payments().size(), 1u);
  EXPECT_EQ(payments()[0].orderString, "ORDER");
  ASSERT_TRUE(widgets_.tapLink(screen->webView(), "分享给微信好友"));
  settle();
  ASSERT_EQ(shares().size(), 1u);
  EXPECT_EQ(shares()[0].text, "分享");
  EXPECT_TRUE(driver_.openedURLs().empty()) << "the page's bridge links are the app's own";

  // The payment is still waiting while the share sheet opens, so this also shows that a share in
  // between does not disturb its outcome.
  ASSERT_TRUE(sdk::AlipayClient::shared().simulatePaymentResult(paid()));
  settle();
  EXPECT_EQ(requestsTo("partner/succeed").size(), 1u);
  EXPECT_TRUE(driver_.isShown("partner/succeed"));
}

}  // namespace
}  // namespace lz::test
