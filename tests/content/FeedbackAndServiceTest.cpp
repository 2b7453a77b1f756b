/*
 * Tests the feedback form, the list of service contacts, and the about and usage pages against
 * scripted replies. Feedback gets a deeper screen stack, the usage tests get a page address and
 * two HTML pages, and the service tests script their replies themselves. A reply has to be in
 * place before the screen opens or the tap that sends, because the request goes out at that
 * moment. The recorded requests then show what was sent and how often.
 */
#include "ContentScreenTest.h"
#include "content/AboutViewController.h"
#include "content/QQWebViewController.h"
#include "content/QestionBackViewController.h"
#include "content/ServiceQQViewController.h"
#include "kit/net/WebView.h"
#include "kit/ui/Application.h"
#include "kit/ui/Label.h"

namespace lz::test {
namespace {

// --- Feedback ------------------------------------------------------------------------------

class FeedbackTest : public ContentScreenTest {
 protected:
  // The feedback screen two screens above the root, as the profile tab's menu leaves it.
  std::shared_ptr<QestionBackViewController> openFeedback() {
    auto feedback = open(std::make_shared<QestionBackViewController>());
    // With a plain screen between the root and the form, a send that goes back to the root leaves
    // one controller, while going back a single screen would leave two.
    navigation_->setViewControllers({navigation_->viewControllers().front(), std::make_shared<BaseViewController>(), feedback});
    driver_.pump();
    return feedback;
  }
  std::vector<std::string> sent() const {
    std::vector<std::string> contents;
    for (const auto& request : requestsTo("userFeedBack/add")) contents.push_back(request.formValue("content").value_or("-"));
    return contents;
  }
};

TEST_F(FeedbackTest, AnEmptyTextIsRefusedFromTheButtonAndTheBarItemAlike) {
  auto screen = openFeedback();
  EXPECT_EQ(screen->title(), "问题反馈");
  EXPECT_TRUE(driver_.isShown("请输入产品意见，我们将不断优化体验"));
  ASSERT_TRUE(driver_.tap(screen->nextButton()));
  EXPECT_EQ(lastMessage(), "请输入反馈内容");
  driver_.advance(3);
  ASSERT_TRUE(driver_.tapRightBarItem());
  EXPECT_EQ(lastMessage(), "请输入反馈内容");
  settle();
  EXPECT_TRUE(sent().empty());
}

TEST_F(FeedbackTest, AnyOtherTextGoesAsTypedAndASendLeadsBackToTheRoot) {
  reply("POST", "userFeedBack/add", done(kit::Json()));
  auto screen = openFeedback();
  // Two blanks are enough: the text is not trimmed, and being non-empty is what lets it through.
  ASSERT_TRUE(driver_.type(screen->textView(), "  "));
  EXPECT_EQ(progressWhile([&] { ASSERT_TRUE(driver_.tapRightBarItem()); }), std::optional<std::string>("提交中..."));
  EXPECT_EQ(sent(), (Texts{"  "}));
  const auto request = requestsTo("userFeedBack/add").front();
  EXPECT_EQ(request.formValue("token"), std::optional<std::string>(kToken));
  EXPECT_EQ(lastMessage(), "提交成功");
  EXPECT_EQ(navigation_->viewControllers().size(), 1u) << "back at the root, not the screen before";
}

TEST_F(FeedbackTest, ARefusalOrAFailureKeepsTheText) {
  auto screen = openFeedback();
  ASSERT_TRUE(driver_.type(screen->textView(), "发货慢"));
  // Two kinds of bad answer follow. A refusal is a 200 reply with done false and shows the
  // server's own message, while a 500 shows the general network message. In both cases the form
  // stays open with its text, so the same button can send it again.
  reply("POST", "userFeedBack/add", refused("今日已反馈"));
  ASSERT_TRUE(driver_.tap(screen->nextButton()));
  settle();
  EXPECT_EQ(lastMessage(), "今日已反馈");
  reply("POST", "userFeedBack/add", failing());
  ASSERT_TRUE(driver_.tap(screen->nextButton()));
  settle();
  EXPECT_EQ(lastMessage(), "网络出错了");
  EXPECT_EQ(screen->textView()->text(), "发货慢");
  EXPECT_EQ(driver_.topScreen(), screen);
}

TEST_F(FeedbackTest, TwoTapsWhileSendingSendOnce) {
  // While the first reply is held, both the button and the bar item are tried, as either one can
  // send. One recorded text shows that a send under way blocks the two of them.
  replyHeld("POST", "userFeedBack/add", done(kit::Json()));
  auto screen = openFeedback();
  ASSERT_TRUE(driver_.type(screen->textView(), "好用"));
  tapTwiceWhileTheReplyIsHeld(
      "userFeedBack/add", [&] { ASSERT_TRUE(driver_.tap(screen->nextButton())); },
      [&] {
        driver_.tap(screen->nextButton());
        driver_.tapRightBarItem();
      });
  releaseHeldAndSettle();
  EXPECT_EQ(sent(), (Texts{"好用"}));
}

// --- Customer-service QQ -----------------------------------------------------------------

class ServiceQQTest : public ContentScreenTest {
 protected:
  std::shared_ptr<kit::TableViewCell> row(ServiceQQViewController& screen, long index) {
    return rowOf(screen.serviceQQTableView(), index);
  }
};

TEST_F(ServiceQQTest, RowsShowTheDescriptionsInTheRepliesOrder) {
  reply("GET", "serviceQq", done({{{"qq", "10001"}, {"desc", "售前客服"}}, {{"qq", 10002}, {"desc", "售后客服"}}}));
  // Held before the screen is pushed, and pushed without waiting for its load, so the progress
  // text can be read while the request is still open.
  server_.hold();
  auto screen = pushNow(std::make_shared<ServiceQQViewController>());
  EXPECT_EQ(driver_.progressText(), std::optional<std::string>("加载中..."));
  server_.releaseAll();
  settle();
  EXPECT_EQ(screen->title(), "客服QQ列表");
  ASSERT_EQ(screen->serviceQQTableView()->numberOfRowsInSection(0), 2);
  EXPECT_EQ(row(*screen, 0)->textLabel()->text(), "售前客服");
  EXPECT_EQ(row(*screen, 1)->textLabel()->text(), "售后客服");
  EXPECT_EQ(row(*screen, 0)->reuseIdentifier(), "QQCell");
}

TEST_F(ServiceQQTest, RepliesOfAnyShapeGiveRowsOrNone) {
  struct Case {
    kit::Json reply;
    long rows;
    const char* message;
  };
  // A result that is not a list gives no rows, but in a list each entry counts, even a bare string
  // or a record without qq: the third case has two entries and two rows. A refusal is silent here,
  // unlike the failed request below.
  const Case cases[] = {
      {done(kit::Json::array()), 0, ""},
      {done("10001"), 0, ""},
      {done({"10001", {{"desc", "客服"}}}), 2, ""},
      {refused("暂无客服"), 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply.dump());
    reply("GET", "serviceQq", c.reply);
    auto screen = open<ServiceQQViewController>();
    EXPECT_EQ(screen->serviceQQTableView()->numberOfRowsInSection(0), c.rows);
    EXPECT_EQ(lastMessage(), c.message);
  }
  reply("GET", "serviceQq", failing());
  open<ServiceQQViewController>();
  EXPECT_EQ(lastMessage(), "网络出错了");
}

TEST_F(ServiceQQTest, ARowOpensTheChatWithItsNumberEncodedOrTellsTheNumber) {
  // The second number carries & and =, which unencoded would add another uin parameter to the
  // address; they become %26 and %3D. The alert further down shows the number as it came, since a
  // person has to enter it by hand.
  reply("GET", "serviceQq", done({{{"qq", "10001"}, {"desc", "售前"}}, {{"qq", "12&uin=9"}, {"desc", "售后"}}}));
  auto& application = kit::Application::sharedApplication();
  application.setCanOpenScheme("mqq", true);
  auto screen = open<ServiceQQViewController>();
  ASSERT_TRUE(driver_.tap(row(*screen, 0)));
  ASSERT_TRUE(driver_.tap(row(*screen, 1)));
  EXPECT_EQ(driver_.openedURLs(), (Texts{"mqq://im/chat?chat_type=wpa&uin=10001&version=1&src_type=web",
                                         "mqq://im/chat?chat_type=wpa&uin=12%26uin%3D9&version=1&src_type=web"}));

  // The open screen follows this change, so whether the scheme can be opened is decided at the
  // tap. The count of opened addresses stays at 2.
  application.setCanOpenScheme("mqq", false);
  ASSERT_TRUE(driver_.tap(row(*screen, 1)));
  EXPECT_EQ(shownAlert(), std::make_pair(std::string(""), std::string("跳转失败，请加手动加QQ：12&uin=9")));
  EXPECT_EQ(driver_.alert()->buttonTitles(), (Texts{"OK"}));
  EXPECT_EQ(driver_.openedURLs().size(), 2u);
}

// --- About and usage ---------------------------------------------------------------------

class AboutAndUsageTest : public ContentScreenTest {
 protected:
  void SetUp() override {
    ContentScreenTest::SetUp();
    // The usage page is pointed at the test server, and its relative link "more" resolves there as
    // well, so following it is recorded like the other requests.
    useSettings({{"LANZHI_USAGE_PAGE_URL", apiUrl("usage")}});
    reply("GET", "usage", TestServer::Reply{200, "text/html", "<p>使用说明正文</p><a href=\"more\">更多</a>", 0});
    reply("GET", "more", TestServer::Reply{200, "text/html", "<p>更多说明</p>", 0});
  }
};

TEST_F(AboutAndUsageTest, TheVersionRowShowsTheAppsVersionAndOnlyTheUsageRowOpens) {
  kit::Application::sharedApplication().setShortVersionString("1.2.0");
  auto screen = open<AboutViewController>();
  EXPECT_EQ(screen->title(), "关于岚芷云集");
  auto version = rowOf(screen->goodsTableView(), 0);
  auto usage = rowOf(screen->goodsTableView(), 1);
  EXPECT_EQ(version->textLabel()->text(), "版本号");
  EXPECT_EQ(version->detailTextLabel()->text(), "当前版本：1.2.0");
  EXPECT_EQ(version->accessoryType(), kit::TableViewCellAccessoryType::None);
  EXPECT_EQ(usage->textLabel()->text(), "使用说明");
  EXPECT_EQ(usage->accessoryType(), kit::TableViewCellAccessoryType::DisclosureIndicator);
  ASSERT_TRUE(driver_.tap(version));
  EXPECT_EQ(driver_.topScreen(), screen);
  ASSERT_TRUE(driver_.tap(usage));
  settle();
  auto page = driver_.topScreenAs<QQWebViewController>();
  ASSERT_TRUE(page);
  EXPECT_EQ(page->title(), "使用说明");
  EXPECT_EQ(page->webView()->pageUrl(), apiUrl("usage"));
  EXPECT_EQ(requestsTo("usage").size(), 1u);
}

TEST_F(AboutAndUsageTest, APullDownReloadsThePageShown) {
  auto page = open<QQWebViewController>();
  ASSERT_TRUE(widgets_.followLink(page->webView(), "更多"));
  settle();
  ASSERT_EQ(page->webView()->pageUrl(), apiUrl("more"));
  // The link made the first request for the second page and the pull makes the second one. The
  // usage page stays at one request, so the pull reloads what is shown and not the configured
  // address.
  pullDown(page->scrollView());
  EXPECT_EQ(requestsTo("more").size(), 2u);
  EXPECT_EQ(requestsTo("usage").size(), 1u);
  EXPECT_FALSE(refreshing(*page->scrollView())) << "the pull ends with the page";
}

}  // namespace
}  // namespace lz::test
