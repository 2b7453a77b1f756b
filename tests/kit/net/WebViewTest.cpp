// The web view as the partner page, the article and video pages and the usage page use it:
// pages fetched through the HTTP client and kept as text, the delegate asked before every
// load (the partner page's link bridge), links followed, reloads; and nothing but http(s)
// pages or given HTML is ever loaded.
#include "kit/foundation/BackgroundQueue.h"
#include "kit/foundation/RunLoop.h"
#include "kit/media/PngCodec.h"
#include "kit/net/HttpClient.h"
#include "kit/net/TransportRules.h"
#include "kit/net/WebView.h"
#include "kit/ui/Application.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/RefreshHeader.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Label.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/Target.h"
#include "kit/ui/ViewController.h"
#include "support/HeldWorkers.h"
#include "support/LargeAllocations.h"
#include "support/ScreenDriver.h"
#include "support/TestServer.h"
#include "support/WidgetDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using lz::test::TestServer;

// The words go into the log lines that tests compare whole, so changing one breaks every
// expectation that spells it. A type outside the three named cases reads as "form".
std::string typeName(kit::WebNavigationType type) {
  switch (type) {
    case kit::WebNavigationType::LinkClicked: return "link";
    case kit::WebNavigationType::Reload: return "reload";
    case kit::WebNavigationType::Other: return "other";
    default: return "form";
  }
}

// There is no default case, so a compiler can point out a newly added kind. The "?" is reached
// only by a value outside the three enumerators.
std::string kindName(kit::WebLoadError::Kind kind) {
  switch (kind) {
    case kit::WebLoadError::Kind::UnsupportedUrl: return "unsupported";
    case kit::WebLoadError::Kind::Cancelled: return "cancelled";
    case kit::WebLoadError::Kind::Network: return "network";
  }
  return "?";
}

// A screen that owns a web view and writes what it hears; it can refuse addresses.
class PageScreen : public kit::ViewController, public kit::WebViewDelegate {
 public:
  explicit PageScreen(kit::HttpClient& client) : client_(client) {}

  // The web view exists only once the screen's view has loaded, so the screen must be shown before
  // a test touches webView. Its size is relied on elsewhere: the tall-page test compares with 603
  // and the picture-size test derives its room from 375.
  void viewDidLoad() override {
    webView = std::make_shared<kit::WebView>(kit::Rect(0, 0, 375, 603));
    webView->setHttpClient(client_);
    webView->setDelegate(kit::weakFrom(this));
    view()->addSubview(webView);
  }
  bool webViewShouldStartLoadWithRequest(kit::WebView&, const std::string& url, kit::WebNavigationType type) override {
    log.push_back("ask " + typeName(type) + " " + url);
    // find returns 0 for an empty needle, which alone would refuse every address; the second half
    // lets all through while nothing is set. With refused = "next.html", an address ending in
    // "/partner/next.html?x=1" contains it and the answer is false.
    return url.find(refused) == std::string::npos || refused.empty();
  }
  void webViewDidStartLoad(kit::WebView&) override { log.push_back("start"); }
  void webViewDidFinishLoad(kit::WebView&) override {
    log.push_back("finish");
    ++finished;
  }
  void webViewDidFailLoadWithError(kit::WebView&, const kit::WebLoadError& error) override {
    // A status of zero is left out, so a load that got no HTTP status reads "fail cancelled" while
    // a missing page reads "fail network 404".
    log.push_back("fail " + kindName(error.kind) + (error.status ? " " + std::to_string(error.status) : ""));
    ++failed;
  }

  // Public and shared so that a test can drop the view in mid-load; after such a reset the pointer
  // is null and the screen can load nothing more.
  std::shared_ptr<kit::WebView> webView;
  std::vector<std::string> log;
  std::string refused;
  // The two counters run for the whole life of the screen. Clearing the log leaves them alone,
  // which is why the counts given to settle grow from load to load within a test.
  int finished = 0;
  int failed = 0;

 private:
  // Held by reference, so the client has to outlive the screen. The fixture sees to that by
  // declaring the client before the screen.
  kit::HttpClient& client_;
};

class WebViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The three links stand for the three outcomes of following one: a relative address that
    // loads, a scheme meant for the delegate, and a file address that is refused. Several tests
    // rely on their order and texts. The reply is found by path alone, so a request with a query
    // gets it too.
    server.reply("GET", "/partner/", TestServer::Reply{200, "text/html; charset=utf-8",
                                                       "<html><head><title>雀鸣币</title><script>evil()</script></head>"
                                                       "<body><p>余额 &amp; 积分</p>"
                                                       "<a href=\"next.html?x=1\">下一页</a>"
                                                       "<a href='lz:charge:T:X'>充值</a>"
                                                       "<a href=\"file:///etc/passwd\">本地</a></body></html>",
                                                       0});
    server.reply("GET", "/partner/next.html", TestServer::Reply{200, "text/html", "<p>第二页</p>", 0});
    screen = std::make_shared<PageScreen>(client);
    // Showing the screen is what loads its view and so creates the web view; nothing may use
    // screen->webView before this.
    driver.show(screen);
  }
  void TearDown() override {
    // Transfers are cancelled before the server lets go of what it holds, so held replies are not
    // sent to loads that still wait for them. This also tidies up after a test that left early
    // through a failed ASSERT.
    client.cancelAll();
    server.releaseAll();
  }

  // Turns the loop until the page has finished or failed `count` loads in all.
  bool settle(int count = 1) {
    // The count is the total since the screen was made, cancelled loads included, and a total
    // already reached returns at once. A test that finished one page, failed one and had one
    // cancelled must therefore pass 4 to wait for the next. Passing too low a number would check
    // the old state.
    bool done = kit::RunLoop::main().runUntil([&] { return screen->finished + screen->failed >= count; }, 30);
    driver.pump();
    return done;
  }

  // Turns the loop until the page shows at least `count` pictures.
  bool showsPictures(std::size_t count) {
    return kit::RunLoop::main().runUntil(
        [&] {
          // Pumping belongs inside the condition: a picture counts only once the layout has placed
          // it, so each check first lets pending work and layout go through, then reads the layout
          // anew.
          driver.pump();
          return screen->webView->pageLayout().pictures().size() >= count;
        },
        30);
  }

  // The order of the members matters. widgets is built from driver, and screen refers to client;
  // as members are destroyed in reverse, the screen goes before the client, the server and the
  // driver it was shown with.
  test::ScreenDriver driver;
  test::WidgetDriver widgets{driver};
  TestServer server;
  kit::HttpClient client{kit::RunLoop::main()};
  std::shared_ptr<PageScreen> screen;
};

TEST_F(WebViewTest, LoadsAPageThroughTheClientAndShowsItsTextWithoutRunningIt) {
  const std::string url = server.url("/partner/?uuid=U&ueid=abc123&level=3&appType=IOS");
  screen->webView->loadRequest(url);
  EXPECT_TRUE(screen->webView->isLoading());
  ASSERT_TRUE(settle());
  // The delegate is asked before the load is announced, and it sees the address with its whole
  // query, exactly as it was requested.
  EXPECT_EQ(screen->log, (std::vector<std::string>{"ask other " + url, "start", "finish"}));
  EXPECT_EQ(server.lastRequest()->queryValue("uuid"), "U");
  EXPECT_EQ(screen->webView->pageUrl(), url);
  EXPECT_EQ(screen->webView->requestUrl(), url);
  EXPECT_EQ(screen->webView->page().title(), "雀鸣币");
  EXPECT_TRUE(driver.findContaining("余额 & 积分"));
  EXPECT_FALSE(driver.findContaining("evil"));  // scripts are neither run nor shown
  // The lz: and file: links are listed like the ordinary one, in page order. Whether an address
  // may be loaded is decided when a link is followed, not when the page is read.
  ASSERT_EQ(screen->webView->links().size(), 3u);
  EXPECT_EQ(screen->webView->links()[1].text, "充值");
  EXPECT_EQ(server.requestCount(), 1u);
}

TEST_F(WebViewTest, OnlyWebAddressesAreEverFetched) {
  // A page is shown first so that the end of the test can tell whether any refused address
  // replaced it. It is given without a base address, so "/partner/" in the list has nothing to
  // resolve against.
  screen->webView->loadHTMLString("<p>原页</p>");
  ASSERT_TRUE(settle());
  const std::vector<std::string> refusedAddresses{
      "file:///etc/passwd", "FILE:///etc/hosts", "data:text/html,<p>x</p>", "javascript:alert(1)",
      "ftp://127.0.0.1/x",  "lz:charge:T",       "about:blank",             "/partner/",
      "127.0.0.1/partner/", "",
  };
  // Each address goes in by both doors, as a request and as a followed link, because both must
  // apply the same rule. The list also covers an upper-case scheme and a host written without a
  // scheme.
  for (const auto& address : refusedAddresses) {
    screen->log.clear();
    screen->webView->loadRequest(address);
    screen->webView->followLink(address);  // an empty address is no link at all
    driver.pump();
    // A refused address is still put to the delegate before it fails. Four entries are expected
    // for each address except the empty one, which gives two: as a request it is asked about and
    // fails, as a link it leaves no trace.
    std::vector<std::string> expected{"ask other " + address, "fail unsupported"};
    if (!address.empty()) {
      expected.push_back("ask link " + address);
      expected.push_back("fail unsupported");
    }
    EXPECT_EQ(screen->log, expected) << address;
    EXPECT_FALSE(screen->webView->isLoading()) << address;
  }
  EXPECT_EQ(server.requestCount(), 0u);
  EXPECT_TRUE(driver.findContaining("原页"));
  // Failed requests do not become the address of the view: it still reports the one belonging to
  // the given HTML.
  EXPECT_EQ(screen->webView->requestUrl(), kit::WebView::kBlankUrl);
}

TEST_F(WebViewTest, ABridgeLinkIsAskedAboutThenFailsWithoutLoading) {
  screen->webView->loadRequest(server.url("/partner/"));
  ASSERT_TRUE(settle());
  screen->log.clear();
  // The result only says that the link was found and followed; it is true here although the load
  // then fails. The delegate's chance to act on the address is the "ask" entry, which comes before
  // the failure.
  ASSERT_TRUE(widgets.followLink(screen->webView, "充值"));
  EXPECT_EQ(screen->log, (std::vector<std::string>{"ask link lz:charge:T:X", "fail unsupported"}));
  ASSERT_TRUE(widgets.followLink(screen->webView, "本地"));
  EXPECT_EQ(screen->log.back(), "fail unsupported");
  EXPECT_TRUE(driver.findContaining("余额 & 积分"));  // the page stays
  EXPECT_EQ(server.requestCount(), 1u);
}

TEST_F(WebViewTest, LinksResolveAgainstThePageAndReloadFetchesThePageShownNow) {
  screen->webView->loadRequest(server.url("/partner/"));
  ASSERT_TRUE(settle());
  screen->log.clear();
  ASSERT_TRUE(widgets.followLink(screen->webView, "下一页"));
  // Two, because the first page has already been counted although the log was cleared. The
  // relative "next.html?x=1" on a page at /partner/ becomes /partner/next.html?x=1, and the
  // delegate is given that resolved form.
  ASSERT_TRUE(settle(2));
  const std::string next = server.url("/partner/next.html?x=1");
  EXPECT_EQ(screen->log, (std::vector<std::string>{"ask link " + next, "start", "finish"}));
  EXPECT_TRUE(driver.findContaining("第二页"));

  screen->log.clear();
  screen->webView->reload();
  ASSERT_TRUE(settle(3));
  // The reload asks for the page reached through the link, not for the one first requested, and is
  // marked with its own type so that a delegate can tell it from a click.
  EXPECT_EQ(screen->log, (std::vector<std::string>{"ask reload " + next, "start", "finish"}));
  EXPECT_EQ(server.lastRequest()->path, "/partner/next.html");
}

TEST_F(WebViewTest, ARefusedAddressLoadsNothing) {
  // Set before the first load, which passes all the same because "/partner/" does not contain
  // "next.html". Only the link resolves to an address that matches.
  screen->refused = "next.html";
  screen->webView->loadRequest(server.url("/partner/"));
  ASSERT_TRUE(settle());
  screen->log.clear();
  widgets.followLink(screen->webView, "下一页");
  // A refusal by the delegate is silent: neither "start" nor "fail" follows the question. That
  // differs from an unsupported address, which does report a failure.
  EXPECT_EQ(screen->log.size(), 1u);  // asked only
  EXPECT_EQ(server.requestCount(), 1u);
}

TEST_F(WebViewTest, GivenHtmlFetchesNothingAndResolvesOnlyAbsoluteLinks) {
  // The picture and the script carry absolute addresses of the test server, so fetching either
  // would show up in its request count.
  const std::string html = "<h1>文章</h1><img src=\"" + server.url("/img.png") + "\"><script src=\"" +
                           server.url("/evil.js") + "\"></script><a href=\"rel.html\">相对</a><a href=\"" +
                           server.url("/partner/next.html") + "\">绝对</a>";
  screen->webView->loadHTMLString(html);
  // The question and the start are logged within the call itself, before the loop turns. The
  // finish comes later, so settle is still needed before the page can be read.
  EXPECT_EQ(screen->log, (std::vector<std::string>{"ask other about:blank", "start"}));
  ASSERT_TRUE(settle());
  EXPECT_EQ(screen->webView->pageUrl(), "");
  EXPECT_TRUE(driver.findContaining("文章"));
  EXPECT_EQ(server.requestCount(), 0u);

  // With no page address there is nothing to complete "rel.html" with, so it stays without a
  // scheme and fails as unsupported. The absolute link next to it needs no base and loads.
  widgets.followLink(screen->webView, "相对");
  EXPECT_EQ(screen->log.back(), "fail unsupported");
  widgets.followLink(screen->webView, "绝对");
  // Three in all: the given HTML finished, the relative link failed, the absolute link finished.
  ASSERT_TRUE(settle(3));
  EXPECT_EQ(server.requestCount(), 1u);
  EXPECT_TRUE(driver.findContaining("第二页"));
}

TEST_F(WebViewTest, AFailedFetchKeepsThePageAndANewLoadCancelsARunningOne) {
  // The base address given with the HTML becomes the address of the page, and the failed load
  // below must leave it in place together with the text.
  screen->webView->loadHTMLString("<p>原页</p>", server.url("/base/"));
  ASSERT_TRUE(settle());
  screen->webView->loadRequest(server.url("/missing"));
  ASSERT_TRUE(settle(2));
  EXPECT_EQ(screen->log.back(), "fail network 404");
  EXPECT_TRUE(driver.findContaining("原页"));
  EXPECT_EQ(screen->webView->requestUrl(), server.url("/base/"));

  server.hold();
  screen->log.clear();
  screen->webView->loadRequest(server.url("/partner/"));
  // The missing page was the first request, so the second is the held one. Waiting for it makes
  // sure the load is truly under way at the server when the next one replaces it.
  ASSERT_TRUE(server.waitForRequests(2));
  screen->webView->loadRequest(server.url("/partner/next.html"));
  // The new address is asked about first, then the running load is reported as cancelled, and only
  // then does the new one start. The delegate therefore hears the end of one load before the
  // beginning of the next.
  EXPECT_EQ(screen->log, (std::vector<std::string>{"ask other " + server.url("/partner/"), "start",
                                                   "ask other " + server.url("/partner/next.html"),
                                                   "fail cancelled", "start"}));
  server.releaseAll();
  ASSERT_TRUE(settle(4));
  // The page check below means little until the client has nothing left to deliver, so the loop
  // runs on until any late reply would have come in.
  kit::RunLoop::main().runUntil([&] { return client.isIdle(); }, 30);
  driver.pump();
  EXPECT_TRUE(driver.findContaining("第二页"));
  EXPECT_FALSE(driver.findContaining("余额"));  // the replaced load's reply is dropped
}

TEST_F(WebViewTest, AFetchedPageIsKnownByTheAddressItCameFromAfterRedirects) {
  // Another name of this server stands for another host.
  const std::string elsewhere = "http://localhost:" + std::to_string(server.port());
  auto redirectTo = [&](const std::string& path, const std::string& location) {
    server.reply("GET", path, TestServer::Reply{302, "text/html", "", 0, {{"Location", location}}});
  };
  redirectTo("/moved", elsewhere + "/partner/");
  redirectTo("/gone", server.url("/missing"));
  std::vector<std::string> seen;
  // It notes the page and request addresses at the moment of the callback, which shows that both
  // are already updated when the delegate hears of the finish.
  struct Recorder : kit::WebViewDelegate {
    std::vector<std::string>* seen;
    explicit Recorder(std::vector<std::string>* log) : seen(log) {}
    void webViewDidFinishLoad(kit::WebView& webView) override {
      seen->push_back("finish " + webView.pageUrl() + " " + webView.requestUrl());
    }
    void webViewDidFailLoadWithError(kit::WebView&, const kit::WebLoadError& error) override {
      seen->push_back("fail " + error.url);
    }
  };
  auto recorder = std::make_shared<Recorder>(&seen);
  screen->webView->setDelegate(recorder);
  // While the recorder is the delegate, the screen's counters stand still and settle would wait in
  // vain, so this counts the recorder's entries instead.
  auto settled = [&](std::size_t count) {
    return kit::RunLoop::main().runUntil([&] { return seen.size() >= count; }, 5);
  };

  screen->webView->loadRequest(server.url("/moved"));
  ASSERT_TRUE(settled(1));
  const std::string arrived = elsewhere + "/partner/";
  // Both addresses name the place the redirect led to, not /moved. Relative links depend on this:
  // "next.html" has to resolve on the other host name.
  EXPECT_EQ(seen.back(), "finish " + arrived + " " + arrived);
  EXPECT_EQ(screen->webView->resolve("next.html"), elsewhere + "/partner/next.html");
  // Forgetting the earlier requests leaves only those of the reload to be counted; without it the
  // first visit to /moved would be found as well.
  server.clearRequests();
  screen->webView->reload();
  ASSERT_TRUE(settled(2));
  EXPECT_EQ(server.requestsTo("/moved").size(), 0u) << "the page shown is fetched again, not the first address";
  EXPECT_EQ(server.requestsTo("/partner/").size(), 1u);

  screen->webView->loadRequest(server.url("/gone"));
  ASSERT_TRUE(settled(3));
  // A failed load names the address at the end of its redirects, /missing rather than /gone, while
  // the page on show keeps its own address.
  EXPECT_EQ(seen.back(), "fail " + server.url("/missing"));
  EXPECT_EQ(screen->webView->pageUrl(), arrived);
}

TEST_F(WebViewTest, ItsScrollViewCarriesContentAndCanBeConfigured) {
  auto scroll = screen->webView->scrollView();
  ASSERT_TRUE(scroll);
  EXPECT_FALSE(scroll->subviews().empty());
  screen->webView->setScalesPageToFit(true);
  EXPECT_TRUE(screen->webView->scalesPageToFit());
  // The inset is set before the load, because the new page is to be placed with it in force: its
  // top lies at an offset of minus the inset, here -65, not at 0.
  scroll->setContentInset(kit::EdgeInsets{65, 0, 0, 0});
  screen->webView->loadHTMLString("<p>正文</p>");
  ASSERT_TRUE(settle());
  EXPECT_EQ(scroll->contentOffset().y, -65);  // a new page starts at its top, above the inset
}

TEST_F(WebViewTest, APageReadOnAWorkerKeepsItsBlocksDirections) {
  // Each paragraph begins with letters of the opposite direction to the one set for it: the first
  // inherits rtl but starts in Latin, the second says ltr but starts in Hebrew. Guessing the
  // direction from the first letters would get both wrong.
  screen->webView->loadHTMLString(
      "<html dir=rtl><body><p>Latin first \u05E9\u05DC\u05D5\u05DD</p><p dir=ltr>\u05E9\u05DC\u05D5\u05DD first</p>"
      "</body></html>");
  ASSERT_TRUE(settle());
  const auto& texts = screen->webView->pageLayout().texts();
  ASSERT_EQ(texts.size(), 2u);
  // The whole height of each block is asked for, and a single line is expected back, so line [0]
  // below is the block's entire text. Its x then tells which side the text is set against.
  const auto rightToLeft = texts[0].laid->linesWithin(0, texts[0].frame.height());
  const auto leftToRight = texts[1].laid->linesWithin(0, texts[1].frame.height());
  ASSERT_EQ(rightToLeft.size(), 1u);
  ASSERT_EQ(leftToRight.size(), 1u);
  EXPECT_GT(rightToLeft[0].x, texts[0].frame.width() / 2) << "a short line against the right";
  EXPECT_EQ(leftToRight[0].x, 0);
}

TEST_F(WebViewTest, PullingTheUsagePageDownReloadsThePageItShows) {
  auto webView = screen->webView;
  webView->loadRequest(server.url("/partner/"));
  ASSERT_TRUE(settle());
  // The subviews are walked from outside, as a screen does that wants a plain page: it turns off
  // the scroll indicator and hides image views within. Pulling and reloading must work on a view
  // treated this way.
  for (const auto& child : webView->subviews()) {
    auto scroll = std::dynamic_pointer_cast<kit::ScrollView>(child);
    if (!scroll) continue;
    scroll->setShowsVerticalScrollIndicator(false);
    for (const auto& inner : scroll->subviews()) {
      if (std::dynamic_pointer_cast<kit::ImageView>(inner)) inner->setHidden(true);
    }
  }
  // The action keeps only a weak pointer, so the header on the web view's own scroll view does not
  // keep that web view alive. If the view has gone, the action does nothing.
  std::weak_ptr<kit::WebView> weak = webView;
  auto header = kit::RefreshHeader::attach(webView->scrollView(), kit::RefreshStyle::ArrowAndStateText);
  header->setRefreshingAction([weak] {
    if (auto view = weak.lock()) view->reload();
  });
  widgets.followLink(webView, "下一页");
  ASSERT_TRUE(settle(2));

  ASSERT_TRUE(driver.pullDown(webView->scrollView()));
  ASSERT_TRUE(settle(3));
  EXPECT_EQ(screen->log.back(), "finish");
  EXPECT_EQ(server.lastRequest()->path, "/partner/next.html");
  EXPECT_EQ(server.requestCount(), 3u);
  EXPECT_TRUE(header->isRefreshing());  // until the screen ends it
}


TEST_F(WebViewTest, ATapOnALinkFollowsItAndATapBesideItDoesNothing) {
  screen->webView->loadRequest(server.url("/partner/"));
  ASSERT_TRUE(settle());
  screen->log.clear();
  auto plain = driver.findContaining("余额 & 积分");
  ASSERT_TRUE(plain);
  // The tap finds nothing that takes it, and the empty log shows that the delegate was not even
  // asked.
  EXPECT_FALSE(driver.tap(plain));
  EXPECT_TRUE(screen->log.empty()) << "plain text is no link";

  ASSERT_TRUE(widgets.tapLink(screen->webView, "下一页"));
  ASSERT_TRUE(settle(2));
  EXPECT_EQ(screen->log, (std::vector<std::string>{"ask link " + server.url("/partner/next.html?x=1"), "start", "finish"}));
  EXPECT_TRUE(driver.findContaining("第二页"));
  // The texts of the old page's links must not linger as targets once another page has replaced
  // it.
  EXPECT_FALSE(widgets.tapLink(screen->webView, "下一页")) << "the new page has no such link";
}

TEST_F(WebViewTest, ALinkFarDownThePageIsScrolledToAndTapped) {
  std::string html;
  for (int i = 0; i < 60; ++i) html += "<p>第" + std::to_string(i) + "段</p>";
  html += "<p><a href=\"next.html?x=1\">页底的链接</a></p>";
  screen->webView->loadHTMLString(html, server.url("/partner/"));
  ASSERT_TRUE(settle());
  // This guards the test itself: unless the content is taller than the 603 points of the view, the
  // link would be in sight from the start and no scrolling would be tried.
  ASSERT_GT(screen->webView->scrollView()->contentSize().height, 603);
  screen->log.clear();
  ASSERT_TRUE(widgets.tapLink(screen->webView, "页底的链接"));
  ASSERT_FALSE(screen->log.empty());
  // Only the first entry is looked at, since the load started by the tap may already have logged
  // more.
  EXPECT_EQ(screen->log[0], "ask link " + server.url("/partner/next.html?x=1"));
}

TEST_F(WebViewTest, LinksToOtherAppsGoToTheSystemAndNothingElseLeavesThePage) {
  screen->webView->setAppSchemes({"lz"});
  screen->refused = "refused";
  screen->webView->loadHTMLString(
      "<ul><li><a href=\"tel://021-6000%201234\">电话</a></li><li><a href=\"MQQ://im/chat?uin=1\">QQ</a></li>"
      "<li><a href=\"tel://refused\">不许</a></li><li><a href=\"lz:charge:T\">充值</a></li>"
      "<li><a href=\"javascript:alert(1)\">脚本</a></li><li><a href=\"file:///etc/passwd\">本地</a></li>"
      "<li><a href=\"data:text/html,x\">数据</a></li><li><a href=\"next.html?x=1\">下一页</a></li></ul>",
      server.url("/partner/"));
  ASSERT_TRUE(settle());
  // The ordinary link comes last because following it loads another page, after which the other
  // links may no longer be there. Every tap is taken, so only the list of opened addresses tells
  // the links apart.
  for (const char* link : {"电话", "QQ", "不许", "充值", "脚本", "本地", "数据", "下一页"}) {
    EXPECT_TRUE(widgets.tapLink(screen->webView, link)) << link;
  }
  // Two of eight go to the system, spelled as the page wrote them, with upper case and escapes
  // kept. Of the rest, one is refused by the delegate, lz is named as the app's own scheme, three
  // have schemes that are not passed on, and the last is a page.
  EXPECT_EQ(driver.openedURLs(), (std::vector<std::string>{"tel://021-6000%201234", "MQQ://im/chat?uin=1"}));
}

// Returns the encoded bytes as a string, because that is the type a server reply takes for its
// body. The string is built from a range, so zero bytes within the PNG are kept.
std::string pngOf(int width, int height) {
  auto data = kit::PngCodec::encode(*kit::Image::filled(width, height, 10, 120, 200));
  return std::string(data.begin(), data.end());
}

TEST_F(WebViewTest, PicturesComeOnlyFromThePagesOwnHostAndOthersShowTheirText) {
  server.reply("GET", "/pics/a.png", TestServer::Reply{200, "image/png", pngOf(60, 40), 0});
  server.reply("GET", "/b.png", TestServer::Reply{200, "image/png", pngOf(10, 10), 0});
  // "localhost" names this same server as another host.
  const std::string otherHost = server.url("localhost", "/b.png");
  server.reply("GET", "/pics/", TestServer::Reply{200, "text/html",
                                                  "<h1>图</h1><img src=\"a.png\"><img src=\"" + otherHost +
                                                      "\" alt=\"别处的图\"><img src=\"https://pictures.example/c.png\" "
                                                      "alt=\"外站的图\"><p>完</p>",
                                                  0});
  screen->webView->loadRequest(server.url("/pics/"));
  ASSERT_TRUE(settle());
  ASSERT_TRUE(showsPictures(1));
  const auto& picture = screen->webView->pageLayout().pictures()[0];
  // The source stays as the page wrote it, while the fetch went to /pics/a.png.
  EXPECT_EQ(picture.source, "a.png");
  EXPECT_EQ(picture.frame.size.width, 60);
  EXPECT_EQ(picture.frame.size.height, 40);
  std::shared_ptr<kit::ImageView> shown;
  for (const auto& child : screen->webView->pageView()->subviews()) {
    if (auto view = std::dynamic_pointer_cast<kit::ImageView>(child)) shown = view;
  }
  ASSERT_TRUE(shown);
  ASSERT_TRUE(shown->image());
  EXPECT_EQ(shown->image()->pixelWidth(), 60);
  EXPECT_TRUE(driver.isShown("[别处的图]"));
  EXPECT_TRUE(driver.isShown("[外站的图]"));
  // Hosts are compared by name, not by where they lead: "localhost" reaches this very server and
  // its picture would be served, yet it is not asked for. The refused ones show their alt text in
  // brackets.
  EXPECT_EQ(server.requestsTo("/b.png").size(), 0u);
  EXPECT_EQ(server.requestsTo("/pics/a.png").size(), 1u);
  EXPECT_EQ(server.requestCount(), 2u);
}

// As the pictures of a long page come, only the blocks from the first that came on are placed
// again, and what follows a picture moves below it.
TEST_F(WebViewTest, APictureThatComesPlacesOnlyTheBlocksFromItsOwnOn) {
  constexpr std::size_t kBlocks = kit::HtmlDocument::kMostBlocks;
  // The first picture comes ten blocks before the end of the longest page allowed, so the blocks
  // before it greatly outnumber those that may be placed again.
  constexpr std::size_t kFirstPicture = kBlocks - 10;
  server.reply("GET", "/pics/a.png", TestServer::Reply{200, "image/png", pngOf(60, 40), 0});
  server.reply("GET", "/pics/b.png", TestServer::Reply{200, "image/png", pngOf(30, 20), 0});
  std::string html;
  for (std::size_t block = 0; block < kBlocks; ++block) {
    if (block == kFirstPicture) html += "<img src=a.png>";
    else if (block == kFirstPicture + 5) html += "<img src=b.png>";
    else html += "<p>段" + std::to_string(block) + "</p>";
  }
  server.reply("GET", "/pics/", TestServer::Reply{200, "text/html", html, 0});
  screen->webView->loadRequest(server.url("/pics/"));
  ASSERT_TRUE(settle());
  ASSERT_TRUE(showsPictures(2));
  const auto& laid = screen->webView->pageLayout();
  // At most kBlocks - (kBlocks - 10) = 10 blocks may be placed for an arriving picture. Placing
  // the whole page again would give kBlocks and fail here.
  EXPECT_LE(laid.placedBlocks(), kBlocks - kFirstPicture);
  const auto& picture = laid.pictures()[0];
  EXPECT_EQ(picture.block, kFirstPicture);
  // The text is looked up by its block number, because a position in texts() is no block number
  // once pictures take up blocks of their own.
  const auto after = std::find_if(laid.texts().begin(), laid.texts().end(),
                                  [](const auto& text) { return text.block == kFirstPicture + 1; });
  ASSERT_NE(after, laid.texts().end());
  EXPECT_GE(after->frame.minY(), picture.frame.maxY());
  EXPECT_GE(laid.height(), laid.pictures()[1].frame.maxY());
}

// The blocks whose texts or pictures lie within `reach` points of what the page's scroll view
// shows.
std::set<std::size_t> blocksNear(const kit::WebView& webView, double reach) {
  const kit::Rect shown = webView.scrollView()->bounds();
  std::set<std::size_t> near;
  const auto takeNear = [&](const auto& items) {
    for (const auto& item : items) {
      if (item.frame.maxY() >= shown.minY() - reach && item.frame.minY() <= shown.maxY() + reach) near.insert(item.block);
    }
  };
  takeNear(webView.pageLayout().texts());
  takeNear(webView.pageLayout().pictures());
  return near;
}

// The page's labels by the text they show, with their frames.
std::map<std::string, kit::Rect> labelFrames(const kit::WebView& webView) {
  std::map<std::string, kit::Rect> frames;
  for (const auto& child : webView.pageView()->subviews()) {
    if (auto label = std::dynamic_pointer_cast<kit::Label>(child)) frames[label->text()] = label->frame();
  }
  return frames;
}

// The inserted piece takes the place of the paragraph at `at` and does not add a block, so the
// total stays `count`. The check for an empty piece matters with the defaults: without it,
// paragraph 0 would vanish from every plain page.
std::string paragraphsPage(std::size_t count, const std::string& inserted = {}, std::size_t at = 0) {
  std::string html;
  for (std::size_t block = 0; block < count; ++block) {
    html += block == at && !inserted.empty() ? inserted : "<p>段" + std::to_string(block) + "</p>";
  }
  return html;
}

// A long page holds views only for the blocks near what shows: the turn that shows it makes no
// more, each scroll makes only those of the blocks that came near and lets go of those that went
// far, and what shows stands where the layout puts it, down to the page's last block.
TEST_F(WebViewTest, ALongPageHasViewsOnlyForTheBlocksNearWhatShows) {
  constexpr std::size_t kBlocks = kit::HtmlDocument::kMostBlocks;
  auto& webView = *screen->webView;
  const double reach = kit::Screen::mainScreen().bounds().height();
  webView.loadHTMLString(paragraphsPage(kBlocks));
  ASSERT_TRUE(settle());
  ASSERT_EQ(webView.pageLayout().texts().size(), kBlocks);
  auto near = blocksNear(webView, reach);
  // Equality checks both sides: no view beyond the near blocks, and none of those missing. The
  // next line makes sure the near blocks are a small part of the page, as otherwise the equality
  // would prove nothing.
  EXPECT_EQ(webView.pageViewsMade(), near.size()) << "the show makes the views of the blocks near the top only";
  EXPECT_LT(near.size(), kBlocks / 10);
  // Each block that shows has its view where the layout puts it.
  const auto showsWhereLaidOut = [&](const std::string& where) {
    const auto labels = labelFrames(webView);
    EXPECT_LE(labels.size(), blocksNear(webView, reach).size()) << where;
    for (std::size_t block : blocksNear(webView, 0)) {
      // Indexing the texts by block number is allowed here only because every block is one
      // paragraph, which the size check after loading has confirmed.
      const auto& text = webView.pageLayout().texts()[block];
      const auto label = labels.find(text.text().string());
      ASSERT_NE(label, labels.end()) << where << ": block " << block;
      EXPECT_EQ(label->second, text.frame) << where << ": block " << block;
    }
  };
  showsWhereLaidOut("top");

  auto& scroll = *webView.scrollView();
  const double end = scroll.maximumContentOffset().y;
  ASSERT_GT(end, 20 * reach);
  for (double y = 0; y < end;) {
    // Steps of 250 points are less than the view's height, so blocks come near a few at a time.
    // The min lets the last step land exactly on the end, which is also what stops the loop.
    y = std::min(end, y + 250);
    const std::size_t madeBefore = webView.pageViewsMade();
    scroll.setContentOffset(kit::Point{0, y});
    driver.pump();
    auto nowNear = blocksNear(webView, reach);
    std::size_t cameNear = 0;
    for (std::size_t block : nowNear) cameNear += near.contains(block) ? 0 : 1;
    // The views made in a step may not exceed the blocks that were not near before it. Rebuilding
    // the views of blocks that stayed near would go over this limit.
    ASSERT_LE(webView.pageViewsMade() - madeBefore, cameNear) << "at " << y;
    near = std::move(nowNear);
  }
  showsWhereLaidOut("end");
  EXPECT_TRUE(labelFrames(webView).contains("段" + std::to_string(kBlocks - 1)));
  // Back to the top at once: the views near the end go, those near the top come again.
  scroll.setContentOffset(scroll.minimumContentOffset());
  driver.pump();
  showsWhereLaidOut("top again");
  EXPECT_FALSE(labelFrames(webView).contains("段" + std::to_string(kBlocks - 1)));
  EXPECT_EQ(scroll.contentSize().height, webView.pageLayout().height()) << "the page's height is its layout's";
}

// Pictures that come while the page shows elsewhere make no views there; the blocks near what
// shows move below a picture that came above them, and a link at the page's end is tapped where
// it is drawn.
TEST_F(WebViewTest, PicturesThatComeMoveOnlyTheViewsNearWhatShows) {
  constexpr std::size_t kBlocks = kit::HtmlDocument::kMostBlocks;
  // Both pictures are held so that the page can be shown and scrolled to its end first; they then
  // arrive together, one far above what shows and one beside it.
  server.reply("GET", "/pics/top.png", TestServer::Reply{200, "image/png", pngOf(60, 40), 0}.heldIf(true));
  server.reply("GET", "/pics/end.png", TestServer::Reply{200, "image/png", pngOf(60, 40), 0}.heldIf(true));
  // The count is exact: kBlocks - 3 from the helper, with the top picture in place of paragraph 5,
  // and three blocks appended, which fills the page to its limit without losing the link at the
  // end.
  std::string html = paragraphsPage(kBlocks - 3, "<img src=top.png>", 5);
  html += "<img src=end.png><p>段尾</p><p><a href=\"next.html\">末页</a></p>";
  server.reply("GET", "/pics/", TestServer::Reply{200, "text/html", html, 0});
  server.reply("GET", "/pics/next.html", TestServer::Reply{200, "text/html", "<p>第二页</p>", 0});
  auto& webView = *screen->webView;
  webView.loadRequest(server.url("/pics/"));
  ASSERT_TRUE(settle());
  ASSERT_TRUE(server.waitForRequestsTo("/pics/end.png", 1));
  auto& scroll = *webView.scrollView();
  scroll.setContentOffset(scroll.maximumContentOffset());
  driver.pump();
  const double reach = kit::Screen::mainScreen().bounds().height();
  const std::size_t made = webView.pageViewsMade();
  server.releaseHeld();
  ASSERT_TRUE(showsPictures(2));
  driver.pump();
  EXPECT_LE(webView.pageViewsMade() - made, blocksNear(webView, reach).size()) << "none for the blocks far above";
  std::vector<std::shared_ptr<kit::ImageView>> pictures;
  for (const auto& child : webView.pageView()->subviews()) {
    if (auto view = std::dynamic_pointer_cast<kit::ImageView>(child)) pictures.push_back(view);
  }
  ASSERT_EQ(pictures.size(), 1u) << "only the picture near what shows has a view";
  // The top picture is laid out too, as number 0, but has no view. The one view must stand at the
  // frame of number 1, which already includes the shift caused by the picture above.
  EXPECT_EQ(pictures[0]->frame(), webView.pageLayout().pictures()[1].frame);
  ASSERT_TRUE(pictures[0]->image());
  const auto labels = labelFrames(webView);
  const auto& texts = webView.pageLayout().texts();
  ASSERT_TRUE(labels.contains("段尾"));
  // The link's paragraph is the last text, so the one before it is the paragraph right after the
  // end picture.
  EXPECT_EQ(labels.at("段尾"), texts[texts.size() - 2].frame);
  EXPECT_GE(labels.at("段尾").minY(), pictures[0]->frame().maxY());

  // Going back to the top takes the link out of reach again, so tapping it has to scroll down to
  // its place as moved by both pictures.
  scroll.setContentOffset(scroll.minimumContentOffset());
  driver.pump();
  screen->log.clear();
  ASSERT_TRUE(widgets.tapLink(screen->webView, "末页"));
  ASSERT_TRUE(settle(2));
  EXPECT_EQ(screen->log.front(), "ask link " + server.url("/pics/next.html"));
  EXPECT_TRUE(driver.findContaining("第二页"));
}

TEST_F(WebViewTest, APictureIsDecodedOffTheMainLoop) {
  server.reply("GET", "/pics/a.png", TestServer::Reply{200, "image/png", pngOf(60, 40), 0}.heldIf(true));
  server.reply("GET", "/pics/", TestServer::Reply{200, "text/html", "<p>图</p><img src=\"a.png\">", 0});
  screen->webView->loadRequest(server.url("/pics/"));
  ASSERT_TRUE(settle());
  ASSERT_TRUE(server.waitForRequestsTo("/pics/a.png", 1));
  {
    // The workers are held only after the page has settled, since reading the page needs them as
    // well. Leaving the block lets them go on.
    lz::test::HeldWorkers held;
    server.releaseHeld();
    // An idle client means that the picture's bytes have arrived. The extra turns and the forced
    // layout give the loop every chance to place the picture by itself, which it must not do.
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return client.isIdle(); }, 30));
    for (int i = 0; i < 10; ++i) kit::RunLoop::main().runOnce();
    screen->webView->layoutIfNeeded();
    EXPECT_TRUE(screen->webView->pageLayout().pictures().empty()) << "the picture waits for a worker";
  }
  driver.pump();
  ASSERT_EQ(screen->webView->pageLayout().pictures().size(), 1u);
  EXPECT_EQ(screen->webView->pageLayout().pictures()[0].frame.size.width, 60);
}

TEST_F(WebViewTest, APageFetchesItsFirstPicturesOnlyAndTheRestShowTheirText) {
  const std::string png = pngOf(4, 4);
  std::string html;
  // The bound is inclusive on purpose: this writes one picture more than the page may fetch, and
  // that last one is to show its alt text instead.
  for (std::size_t i = 0; i <= kit::WebView::kMostPictures; ++i) {
    const std::string name = std::string("p").append(std::to_string(i)).append(".png");
    server.reply("GET", "/many/" + name, TestServer::Reply{200, "image/png", png, 0});
    html += "<img src=\"" + name + "\" alt=\"图" + std::to_string(i) + "\">";
  }
  // The page ends with its first picture again. An address already fetched costs no second
  // request, so the total remains one for the page plus kMostPictures.
  server.reply("GET", "/many/", TestServer::Reply{200, "text/html", html + "<img src=\"p0.png\">", 0});
  screen->webView->loadRequest(server.url("/many/"));
  ASSERT_TRUE(settle());
  ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return client.isIdle(); }, 60));
  driver.pump();
  EXPECT_EQ(server.requestCount(), 1 + kit::WebView::kMostPictures) << "the page and its first pictures, each once";
  EXPECT_EQ(server.requestsTo("/many/p" + std::to_string(kit::WebView::kMostPictures) + ".png").size(), 0u);
  EXPECT_TRUE(driver.isShown("[图" + std::to_string(kit::WebView::kMostPictures) + "]"));
  EXPECT_FALSE(driver.isShown("[图0]"));
}

TEST_F(WebViewTest, APictureFollowsARedirectOnlyWithinThePagesOwnServer) {
  // The second server differs from the first in its port, and that alone must be enough to stop a
  // redirect.
  TestServer otherPort;
  otherPort.reply("GET", "/elsewhere.png", TestServer::Reply{200, "image/png", pngOf(30, 20), 0});
  server.reply("GET", "/pics/a.png", TestServer::Reply{200, "image/png", pngOf(60, 40), 0});
  const auto redirectTo = [&](const std::string& path, const std::string& location) {
    server.reply("GET", path, TestServer::Reply{302, "text/html", "", 0, {{"Location", location}}});
  };
  redirectTo("/pics/moved.png", "/pics/a.png");
  redirectTo("/pics/away.png", otherPort.url("/elsewhere.png"));
  redirectTo("/pics/hop.png", "/pics/away.png");  // a later hop leaves
  server.reply("GET", "/pics/", TestServer::Reply{200, "text/html",
                                                  "<img src=\"moved.png\"><img src=\"away.png\"><img src=\"hop.png\">",
                                                  0});
  screen->webView->loadRequest(server.url("/pics/"));
  ASSERT_TRUE(settle());
  ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return client.isIdle(); }, 30));
  driver.pump();

  EXPECT_EQ(otherPort.requestCount(), 0u) << "no hop reaches another port";
  // Twice, because away.png is asked for by its own image and again as the first step of hop.png.
  // Each chain ends there, since the next step would leave for the other port.
  EXPECT_EQ(server.requestsTo("/pics/away.png").size(), 2u);
  EXPECT_EQ(server.requestsTo("/pics/a.png").size(), 1u) << "a redirect on the page's own server is followed";
  const auto& pictures = screen->webView->pageLayout().pictures();
  ASSERT_EQ(pictures.size(), 1u);
  EXPECT_EQ(pictures[0].source, "moved.png");
  EXPECT_EQ(pictures[0].frame.size.width, 60);
}

// The pictures the page shows, as their image views hold them.
std::vector<kit::ImagePtr> shownImages(const kit::WebView& webView) {
  // Subviews need not stand in page order, so the images are sorted by their tops. The sort
  // compares only the position and keeps equal ones in the order found.
  std::vector<std::pair<double, kit::ImagePtr>> shown;  // by where they lie down the page
  for (const auto& child : webView.pageView()->subviews()) {
    auto view = std::dynamic_pointer_cast<kit::ImageView>(child);
    if (view && view->image() && !view->isHidden()) shown.emplace_back(view->frame().minY(), view->image());
  }
  std::stable_sort(shown.begin(), shown.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<kit::ImagePtr> images;
  for (const auto& [top, image] : shown) images.push_back(image);
  return images;
}

TEST_F(WebViewTest, APictureIsKeptAtTheSizeItShowsAtOnThisScreen) {
  server.reply("GET", "/pics/wide.png", TestServer::Reply{200, "image/png", pngOf(2000, 1000), 0});
  server.reply("GET", "/pics/asked.png", TestServer::Reply{200, "image/png", pngOf(1600, 1600), 0});
  server.reply("GET", "/pics/small.png", TestServer::Reply{200, "image/png", pngOf(60, 40), 0});
  server.reply("GET", "/pics/", TestServer::Reply{200, "text/html",
                                                  "<img src=wide.png><img src=asked.png width=100 height=80>"
                                                  "<img src=small.png>",
                                                  0});
  screen->webView->loadRequest(server.url("/pics/"));
  ASSERT_TRUE(settle());
  ASSERT_TRUE(showsPictures(3));
  const double room = 375 - 2 * kit::WebPageLayout::kMargin;
  const double scale = kit::Screen::mainScreen().scale();
  struct Expected {
    double width;  // points, as laid out
    double height;
    int pixelWidth;  // as kept
    int pixelHeight;
  };
  // The second picture is the subtle one: its frame is the 100 x 80 the page asks for, but a
  // square of 1600 fits into that only as 80 x 80 points, so at a scale of 2 it is kept at 160 x
  // 160 pixels. The first fills the room between the margins at half its width in height.
  const Expected expected[] = {
      {room, room / 2, static_cast<int>(room * scale), static_cast<int>(room * scale / 2)},
      {100, 80, static_cast<int>(80 * scale), static_cast<int>(80 * scale)},  // fitted into what the page asks
      {60, 40, 60, 40},                                                       // never enlarged
  };
  const auto& pictures = screen->webView->pageLayout().pictures();
  const auto images = shownImages(*screen->webView);
  ASSERT_EQ(images.size(), 3u);
  // Layout and images can be paired by index because both run down the page. The tolerances of
  // half a point and one pixel allow for rounding.
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(pictures[i].source);
    EXPECT_NEAR(pictures[i].frame.width(), expected[i].width, 0.5);
    EXPECT_NEAR(pictures[i].frame.height(), expected[i].height, 0.5);
    EXPECT_NEAR(images[i]->pixelWidth(), expected[i].pixelWidth, 1);
    EXPECT_NEAR(images[i]->pixelHeight(), expected[i].pixelHeight, 1);
  }
}

TEST_F(WebViewTest, ThePicturesOfAPageStayWithinTheirTotalAndThoseBeyondShowTheirText) {
  // Each shows at its own size, 200 x 8000 points, and is kept as it is: 6.4 MB.
  const std::string tall = pngOf(200, 8000);
  const std::size_t bytes = 200u * 8000u * 4u;
  // A whole-number division, so this many pictures fit and one more does not. The loop below
  // writes fitting + 1 of them; at 6,400,000 bytes each, the last to arrive goes beyond the total.
  const std::size_t fitting = kit::WebView::kMostPictureBytes / bytes;
  std::string html;
  for (std::size_t i = 0; i <= fitting; ++i) {
    server.reply("GET", "/tall/" + std::to_string(i) + ".png", TestServer::Reply{200, "image/png", tall, 0});
    html += "<img src=" + std::to_string(i) + ".png alt=图" + std::to_string(i) + ">";
  }
  server.reply("GET", "/tall/", TestServer::Reply{200, "text/html", html, 0});
  screen->webView->loadRequest(server.url("/tall/"));
  ASSERT_TRUE(settle());
  ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return client.isIdle(); }, 60));
  driver.pump();
  // The pictures lie far down the page, most of them away from what shows: the page's own
  // count of those kept is read, and its layout for the alt text.
  const auto keptImages = [&] {
    std::vector<kit::ImagePtr> kept;
    for (const auto& picture : screen->webView->pagePictures().fetched) {
      if (picture.image) kept.push_back(picture.image);
    }
    return kept;
  };
  const auto images = keptImages();
  EXPECT_EQ(images.size(), fitting);
  std::size_t held = 0;
  for (const auto& image : images) held += image->rgba().size();
  EXPECT_LE(held, kit::WebView::kMostPictureBytes);
  EXPECT_EQ(screen->webView->pageLayout().pictures().size(), fitting);
  // The page is made of pictures alone, so its single text can only be the alt text of the one
  // left out.
  ASSERT_EQ(screen->webView->pageLayout().texts().size(), 1u) << "the picture that arrived beyond the total";
  // rfind with position 0 tests for a prefix. The number after it is left open, because which
  // picture arrives last is not fixed.
  EXPECT_EQ(screen->webView->pageLayout().texts()[0].text().string().rfind("[图", 0), 0u);

  // The next page starts afresh.
  screen->webView->reload();
  // If the old page's pictures still counted towards the total after the reload, fewer than
  // `fitting` would be kept this time.
  ASSERT_TRUE(settle(2));
  ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return client.isIdle(); }, 60));
  driver.pump();
  EXPECT_EQ(keptImages().size(), fitting);
}

// Whether the picture work has all gone without the main loop turning: work that ran would
// have its task waiting on the loop.
bool workGoneWithoutTheLoop() {
  // Up to 3000 waits of 10 ms, some 30 seconds. It sleeps instead of running the loop, because
  // turning the loop would also clear the tasks whose presence gives finished work away.
  for (int i = 0; i < 3000 && !kit::BackgroundQueue::shared().isIdle(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return kit::BackgroundQueue::shared().isIdle();
}

TEST_F(WebViewTest, ThePicturesOfAPageLeftOrOfAViewGoneAreNotDecoded) {
  server.reply("GET", "/pics/a.png", TestServer::Reply{200, "image/png", pngOf(60, 40), 0}.heldIf(true));
  server.reply("GET", "/pics/", TestServer::Reply{200, "text/html", "<p>图</p><img src=\"a.png\">", 0});
  server.reply("GET", "/other/", TestServer::Reply{200, "text/html", "<p>另一页</p>", 0}.heldIf(true));
  // The case with the view gone has to come second, as it resets the web view and leaves nothing
  // to load with.
  for (const bool viewGone : {false, true}) {
    SCOPED_TRACE(viewGone ? "the view gone" : "another page asked for");
    const std::size_t fetchedBefore = server.requestsTo("/pics/a.png").size();
    screen->webView->loadRequest(server.url("/pics/"));
    ASSERT_TRUE(server.waitForRequestsTo("/pics/a.png", fetchedBefore + 1));
    {
      lz::test::HeldWorkers held;
      // With the workers held, the released picture arrives but its decoding can only queue. The
      // page is then left while that work waits, and the end of the block lets the workers reach
      // it.
      server.releaseHeld();
      ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return client.isIdle(); }, 30));
      for (int i = 0; i < 10; ++i) kit::RunLoop::main().runOnce();  // its decode waits for a worker
      if (viewGone) {
        screen->webView->removeFromSuperview();
        screen->webView.reset();
      } else {
        screen->webView->loadRequest(server.url("/other/"));  // whose page has not come yet
        ASSERT_TRUE(server.waitForRequestsTo("/other/", 1));
      }
    }
    EXPECT_TRUE(workGoneWithoutTheLoop());
    // The other page was held until now, so that leaving the old page could not depend on the new
    // one having arrived.
    server.releaseHeld();
    driver.pump();
    if (!viewGone) {
      ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return driver.isShown("另一页"); }, 30));
    }
  }
}

TEST_F(WebViewTest, APictureOrLinkOfAnAddressLongerThanTheBoundIsNeitherFetchedNorFollowed) {
  const std::string png = pngOf(4, 4);
  // The two names lie on either side of the bound. This one is 4 bytes over it as written. The
  // next has kMostAddressBytes - 46 bytes, which leaves 46 for the scheme, host, port and folder
  // once it is resolved.
  const std::string longName = std::string(kit::WebView::kMostAddressBytes, 'p') + ".png";
  const std::string longestName = std::string(kit::WebView::kMostAddressBytes - 50, 'q') + ".png";
  server.reply("GET", "/long/" + longestName, TestServer::Reply{200, "image/png", png, 0});
  server.reply("GET", "/long/" + longName, TestServer::Reply{200, "image/png", png, 0});
  server.reply("GET", "/long/next.html", TestServer::Reply{200, "text/html", "<p>第二页</p>", 0});
  const std::string longLink = "next.html?" + std::string(kit::WebView::kMostAddressBytes, 'x');
  server.reply("GET", "/long/", TestServer::Reply{200, "text/html",
                                                  "<img src=\"" + longName + "\" alt=\"长址的图\"><img src=\"" +
                                                      longestName + "\" alt=\"图\"><p><a href=\"" + longLink +
                                                      "\">长址的链接</a></p>",
                                                  0});
  screen->webView->loadRequest(server.url("/long/"));
  ASSERT_TRUE(settle());
  ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return client.isIdle(); }, 30));
  driver.pump();
  EXPECT_EQ(server.requestsTo("/long/" + longName).size(), 0u);
  EXPECT_TRUE(driver.isShown("[长址的图]"));
  EXPECT_EQ(server.requestsTo("/long/" + longestName).size(), 1u) << "an address within the bound is fetched";
  EXPECT_FALSE(driver.isShown("[图]"));

  screen->log.clear();
  // An address beyond the bound is dropped before the delegate is asked, unlike an unsupported
  // one, which is asked about and then fails. The call reports it with false.
  EXPECT_FALSE(screen->webView->followLink(longLink));
  EXPECT_TRUE(widgets.tapLink(screen->webView, "长址的链接")) << "the link is shown and tapped";
  driver.pump();
  EXPECT_TRUE(screen->log.empty()) << "but nothing is asked for";
  EXPECT_EQ(server.requestsTo("/long/next.html").size(), 0u);
  EXPECT_FALSE(driver.isShown("第二页"));
}

TEST_F(WebViewTest, APageIsReadAndLaidOutOffTheMainLoopAndShowsOnceLaidOut) {
  {
    lz::test::HeldWorkers held;
    screen->webView->loadRequest(server.url("/partner/"));
    // The request has been made and the client is idle, so the body is here, and only the reading
    // of it is left.
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return server.requestCount() == 1 && client.isIdle(); }, 30));
    for (int i = 0; i < 10; ++i) kit::RunLoop::main().runOnce();
    EXPECT_TRUE(screen->webView->isLoading()) << "the page waits for a worker";
    EXPECT_EQ(screen->finished, 0);
    EXPECT_FALSE(driver.findContaining("余额 & 积分"));
  }
  // One is enough: the load held back above is still the first and has logged no finish so far.
  ASSERT_TRUE(settle());
  EXPECT_EQ(screen->log, (std::vector<std::string>{"ask other " + server.url("/partner/"), "start", "finish"}));
  EXPECT_TRUE(driver.findContaining("余额 & 积分"));
  EXPECT_EQ(screen->webView->page().title(), "雀鸣币");
}

// A page of megabytes and its pictures cross the loop as the client received them: each body
// is taken from its exchange and moved into the work that reads it, never copied there. The
// loop's thread allocates one block of a body's size for each, the client's own buffer.
TEST_F(WebViewTest, APageAndItsPicturesReachTheirWorkersWithoutACopyOnTheLoop) {
  if (!lz::test::LargeAllocations::available()) GTEST_SKIP() << "needs the sanitizers' allocation hooks";
  std::vector<std::uint8_t> noise(std::size_t{4} * 500 * 400);
  // A fixed start makes the noise the same in every run. Noise is needed because an even picture
  // would compress to a small body, and the allocation count tells something only for large ones.
  // The top byte is taken since the low bits of such a generator repeat after short cycles.
  std::uint32_t state = 7;
  for (auto& byte : noise) {
    state = state * 1664525u + 1013904223u;
    byte = static_cast<std::uint8_t>(state >> 24);
  }
  const auto png = kit::PngCodec::encode(kit::Image(500, 400, std::move(noise)));
  const std::string picture(png.begin(), png.end());
  // The comment makes the page over 1000 bytes longer than the picture, so the first count, whose
  // threshold is the page's size, cannot take in a buffer made for the picture.
  const std::string page = "<!--" + std::string(picture.size() + 1000, 'x') + "--><p>大页</p><img src=\"big.png\">";
  server.reply("GET", "/big/", TestServer::Reply{200, "text/html", page, 0});
  server.reply("GET", "/big/big.png", TestServer::Reply{200, "image/png", picture, 0}.heldIf(true));
  {
    SCOPED_TRACE("the page");
    // Counting begins before the request, so that the client's own buffer is included: exactly one
    // block is expected, and a second would be a copy made on the loop.
    lz::test::LargeAllocations onTheLoop(page.size());
    screen->webView->loadRequest(server.url("/big/"));
    ASSERT_TRUE(settle());
    EXPECT_TRUE(driver.isShown("大页"));
    EXPECT_EQ(onTheLoop.count(), 1u);
  }
  {
    SCOPED_TRACE("its picture");
    ASSERT_TRUE(server.waitForRequestsTo("/big/big.png", 1));
    lz::test::LargeAllocations onTheLoop(picture.size());
    server.releaseHeld();
    ASSERT_TRUE(showsPictures(1));
    EXPECT_EQ(onTheLoop.count(), 1u);
  }
}

// The pictures of a page are collected by the worker that reads it: the loop resolves and
// checks none of their addresses, however many and however long, and finds each block's
// picture by its place. Addresses just within the bound as written, longer resolved, are
// refused; those fetched and those refused still show as they should.
TEST_F(WebViewTest, APagesPicturesCostTheLoopNoAddressReads) {
  constexpr int kLongAddresses = 300;
  const std::string png = pngOf(6, 4);
  std::string html = "<img src=\"a.png\" alt=\"甲\"><img src=\"b.png\" alt=\"乙\">";
  for (int i = 0; i < kLongAddresses; ++i) {
    // Each name comes to kMostAddressBytes - 1 bytes as written, since the filler makes room for
    // the number and ".png". Putting the server and folder in front takes it over the bound.
    const std::string name = std::to_string(i) + ".png";
    html += "<img src=\"" + std::string(kit::WebView::kMostAddressBytes - 1 - name.size(), 'l') + name + "\" alt=\"长" +
            std::to_string(i) + "\">";
  }
  html += "<img src=\"a.png\" alt=\"甲\" width=\"90\"><p>完</p>";
  server.reply("GET", "/pics/a.png", TestServer::Reply{200, "image/png", png, 0});
  server.reply("GET", "/pics/b.png", TestServer::Reply{200, "image/png", png, 0});
  server.reply("GET", "/pics/", TestServer::Reply{200, "text/html", html, 0});
  // The counter belongs to the thread, and this is the loop's thread. It may already have risen,
  // so the difference across the load is compared, not the value.
  const std::size_t readBefore = kit::WebView::addressesReadOnThisThread();
  screen->webView->loadRequest(server.url("/pics/"));
  ASSERT_TRUE(settle());
  ASSERT_TRUE(showsPictures(3));
  ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return client.isIdle(); }, 30));
  EXPECT_EQ(kit::WebView::addressesReadOnThisThread(), readBefore);
  EXPECT_EQ(server.requestCount(), 3u) << "the page, and each of its two pictures once";
  const auto& pictures = screen->webView->pageLayout().pictures();
  // Three places for two files: a.png, b.png and a.png again with a width of its own. The refused
  // addresses between them take up blocks but add no pictures.
  ASSERT_EQ(pictures.size(), 3u);
  EXPECT_EQ(pictures[2].frame.size.width, 90) << "the same picture at the size its place asks for";
  EXPECT_TRUE(driver.isShown("[长0]"));
  EXPECT_FALSE(driver.isShown("[甲]"));
  // The last of them lies far down the page: it shows once the page is scrolled there.
  auto& scroll = *screen->webView->scrollView();
  scroll.setContentOffset(scroll.maximumContentOffset());
  driver.pump();
  EXPECT_TRUE(driver.isShown("[长" + std::to_string(kLongAddresses - 1) + "]"));
}

// A page longer than the client receives shows its first blocks, as far as it arrived. And
// the text of a long page is let go on a worker once another page replaces it.
TEST_F(WebViewTest, APageBeyondTheBodysBoundShowsWhatArrivedAndIsLetGoOffTheLoop) {
  if (!lz::test::LargeAllocations::available()) GTEST_SKIP() << "needs the sanitizers' allocation hooks";
  TestServer::Reply longPage{200, "text/html",
                             "<p>开头</p><!--" + std::string(kit::TransportRules::kMaxBodyBytes, 'x') + "--><p>结尾</p>", 0};
  // A chunked body announces no length beforehand, so the bound is met only while the body is
  // coming in. The opening paragraph lies before that point and the closing one behind more filler
  // than the bound admits.
  longPage.chunked = true;
  server.reply("GET", "/long/", std::move(longPage));
  screen->webView->loadRequest(server.url("/long/"));
  // The wait is written out here instead of using settle, whose 30 would be short for a body of
  // this size.
  ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return screen->finished + screen->failed >= 1; }, 120));
  driver.pump();
  EXPECT_EQ(screen->log.back(), "finish");
  EXPECT_TRUE(driver.isShown("开头"));
  EXPECT_FALSE(driver.isShown("结尾"));

  // Counting starts only now that the long page is shown, with a threshold of 1,048,576 bytes.
  // What is measured is thus the release of that page's text when the next one takes its place.
  lz::test::LargeAllocations onTheLoop(std::size_t{1} << 20);
  screen->webView->loadRequest(server.url("/partner/"));
  ASSERT_TRUE(settle(2));
  EXPECT_TRUE(driver.isShown("余额 & 积分"));
  // The queue has to be empty and the loop pumped before reading the count, or a late release on
  // the loop would be missed.
  kit::BackgroundQueue::shared().settle();
  driver.pump();
  EXPECT_EQ(onTheLoop.freedCount(), 0u);
}

TEST_F(WebViewTest, APageAskedForWhileAnotherIsLaidOutReplacesIt) {
  {
    lz::test::HeldWorkers held;
    screen->webView->loadHTMLString("<p>第一页</p>");
    for (int i = 0; i < 10; ++i) kit::RunLoop::main().runOnce();
    screen->webView->loadHTMLString("<p>第二页</p>");
    for (int i = 0; i < 10; ++i) kit::RunLoop::main().runOnce();
  }
  // The replaced page counts as a failure and the second as a finish, which makes two. The log
  // below shows that the first page got no finish although its HTML was already handed in.
  ASSERT_TRUE(settle(2));
  driver.pump();
  EXPECT_EQ(screen->log, (std::vector<std::string>{"ask other about:blank", "start", "ask other about:blank",
                                                   "fail cancelled", "start", "finish"}));
  EXPECT_TRUE(driver.isShown("第二页"));
  EXPECT_FALSE(driver.isShown("第一页"));
}

TEST_F(WebViewTest, APictureArrivingMovesTheTextBelowItWithoutMeasuringAnyTextAgain) {
  server.reply("GET", "/pics/a.png", TestServer::Reply{200, "image/png", pngOf(60, 40), 0}.heldIf(true));
  server.reply("GET", "/pics/", TestServer::Reply{200, "text/html",
                                                  "<p>上面的字</p><img src=\"a.png\"><ul><li>下面的字</li></ul>", 0});
  screen->webView->loadRequest(server.url("/pics/"));
  ASSERT_TRUE(settle());
  ASSERT_TRUE(server.waitForRequestsTo("/pics/a.png", 1));
  // This has to be a copy: the layout is compared with itself after the picture has come, and a
  // reference would show the later state on both sides.
  const auto before = screen->webView->pageLayout();
  ASSERT_EQ(before.texts().size(), 2u);
  ASSERT_EQ(before.markers().size(), 1u);
  server.releaseHeld();
  ASSERT_TRUE(showsPictures(1));
  const auto& after = screen->webView->pageLayout();
  ASSERT_EQ(after.texts().size(), 2u);
  const double moved = after.texts()[1].frame.minY() - before.texts()[1].frame.minY();
  // The picture is 40 points high, so the text below moves by at least that much. The list marker
  // has to move by the same amount, or it would part from its line.
  EXPECT_GE(moved, 40) << "the text below moves down by the picture";
  EXPECT_EQ(after.texts()[0].frame, before.texts()[0].frame);
  EXPECT_EQ(after.markers()[0].frame.minY() - before.markers()[0].frame.minY(), moved);
  // The measured texts are held by pointer, so equality means the very same object was carried
  // over, not merely an equal result of measuring anew.
  for (std::size_t i = 0; i < 2; ++i) EXPECT_EQ(after.texts()[i].laid, before.texts()[i].laid) << "as measured before";
  EXPECT_EQ(after.markers()[0].laid, before.markers()[0].laid);
  EXPECT_TRUE(driver.isShown("下面的字"));
}

TEST_F(WebViewTest, APageLeftOrAViewGoneCancelsItsPictureTransfersAndNeverHoldsTheNextRequest) {
  constexpr std::size_t kRunning = 6;  // the pictures a server sends at once, as browsers keep
  // Forty pictures, each held, then dripping, so the server sees a connection cut.
  TestServer::Reply picture{200, "image/png", pngOf(4, 4), 0};
  picture.held = true;
  // A slow body lets the server notice a cut: it is still writing, byte by byte, when it finds the
  // connection gone. A body this small sent at once might be out before that.
  picture.dripSecondsPerByte = 0.001;
  std::string html;
  for (int i = 0; i < 40; ++i) {
    server.reply("GET", "/slow/p" + std::to_string(i) + ".png", picture);
    html += "<img src=\"p" + std::to_string(i) + ".png\" alt=\"图\">";
  }
  server.reply("GET", "/slow/", TestServer::Reply{200, "text/html", html, 0});
  auto pictureRequests = [&] {
    std::size_t count = 0;
    // The prefix includes the "p" so that the page at /slow/ itself is not counted.
    for (const auto& request : server.requests()) count += request.path.rfind("/slow/p", 0) == 0 ? 1 : 0;
    return count;
  };
  for (const bool viewGone : {false, true}) {
    SCOPED_TRACE(viewGone ? "the view gone" : "another page shown");
    server.clearRequests();
    // The server's count of cuts runs on through both passes, so each pass compares with where it
    // began.
    const std::size_t cutBefore = server.cutCount();
    const int loadsBefore = screen->finished;
    screen->webView->loadRequest(server.url("/slow/"));
    // Exactly six of the forty are held by the server; the other 34 wait on the client's side, and
    // none of them may be sent later.
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return server.heldCount() == kRunning; }, 30));
    if (viewGone) {
      screen->webView->removeFromSuperview();
      screen->webView.reset();
    } else {
      screen->webView->loadRequest(server.url("/partner/next.html"));
      // Two finishes are expected in this pass, the page of slow pictures and the one that
      // replaces it. The second must come while all six pictures are still held, so they may not
      // block its request.
      ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return screen->finished == loadsBefore + 2; }, 10))
          << "the next page is served while the pictures are held";
      driver.pump();
      EXPECT_TRUE(driver.isShown("第二页"));
    }
    EXPECT_TRUE(client.isIdle()) << "the page's transfers went with it";
    // Releasing starts the slow bodies, and only by writing them does the server find the
    // connections closed.
    server.releaseHeld();
    EXPECT_TRUE(server.waitForCuts(cutBefore + kRunning)) << "the server sees the running ones cut";
    // Some time on the loop gives the waiting pictures a chance to go out, which makes the count
    // of six below meaningful.
    kit::RunLoop::main().runFor(0.1);
    EXPECT_EQ(pictureRequests(), kRunning) << "the waiting ones were never sent";
  }
}

}  // namespace
