// An agent reads what is published for her from the home tiles: an article of the article
// centre, an unread system message (which the server then holds as read and the home badge
// no longer counts) and a training video, which she likes and plays.
#include "JourneyTest.h"
#include "content/ArticleDetailVC.h"
#include "content/HomeCell.h"
#include "content/InfoCenterListVC.h"
#include "content/OnlineTrainingVC.h"
#include "content/QuemingViewController.h"
#include "content/SystemMessageCell.h"
#include "content/SystemMessageDetailVC.h"
#include "content/SystemMessageListVC.h"
#include "content/VideoDetailVC.h"
#include "kit/net/WebView.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/CountBadge.h"
#include "sdk/ShareSheet.h"
#include "support/WidgetDriver.h"

#include <algorithm>

namespace lz::test {
namespace {

// Follows an agent through the content behind the home tiles, checking each step on the screen
// and, where it changes something, on the sample server too. The helpers read the two sides: the
// unread badge comes from the home tile, messages and videos come as copies from the server's
// state. Because they are copies, a test has to fetch a record again to see what a tap changed.
class ContentJourneyTest : public JourneyTest {
 protected:
  // Brings the home tab's root to the front, so calling it leaves whatever screen was open. It
  // gives -1 when there is no home screen, and 0 when the tile is missing or its badge is hidden.
  long unreadBadge() {
    auto home = showTabRoot<HomeViewController>(kHomeTab);
    if (!home) return -1;
    auto tile = std::dynamic_pointer_cast<HomeCell>(home->collectionView()->cellForItemAtIndexPath(
        kit::IndexPath::forItem(static_cast<long>(HomeViewController::kMessagesTile), 0)));
    return tile && !tile->countHub()->isHidden() ? tile->countHub()->count() : 0;
  }

  // The message must exist, since the search result is dereferenced without a look at the end of
  // the list. The lambda returns by value, so the caller holds a copy that no longer depends on
  // the server's state.
  SampleMessage messageTitled(long long agentId, const std::string& title) {
    return sample().inspect([&](SampleState& state) {
      return *std::find_if(state.messages.begin(), state.messages.end(), [&](const SampleMessage& message) {
        return message.agentId == agentId && message.title == title;
      });
    });
  }

  // Finds the first video with this title, which must exist just as for messages. Take one copy
  // before an action and another after it to compare.
  SampleVideo videoTitled(const std::string& title) {
    return sample().inspect([&](SampleState& state) {
      return *std::find_if(state.videos.begin(), state.videos.end(),
                           [&](const SampleVideo& video) { return video.title == title; });
    });
  }
};

TEST_F(ContentJourneyTest, AnArticleAMessageAndAVideo) {
  const long long lina = SampleSeed::kMainAgent;
  logIn(lina);

  // The article centre opens on its first category; another tab shows another category.
  openHomeTile("资料中心");
  auto centre = driver_.topScreenAs<InfoCenterListVC>();
  ASSERT_TRUE(centre);
  ASSERT_TRUE(centre->categoryList());
  EXPECT_EQ(centre->categoryList()->size(), 3u);
  EXPECT_TRUE(driver_.isShown("玻尿酸面膜的正确使用方法"));
  ::test::WidgetDriver widgets(driver_);
  // Tabs count from 0, so this is the last of the three categories; the first category's article
  // must then be gone from the screen.
  ASSERT_TRUE(widgets.tapTab(centre->selectionList(), 2));
  settle();
  EXPECT_FALSE(driver_.isShown("玻尿酸面膜的正确使用方法"));
  ASSERT_TRUE(driver_.tap("关于春节期间发货安排的通知"));
  settle();
  auto article = driver_.topScreenAs<ArticleDetailVC>();
  ASSERT_TRUE(article);
  EXPECT_EQ(article->titleLabel()->text(), "关于春节期间发货安排的通知");
  EXPECT_EQ(article->dateLabel()->text(), "发布时间：2026-01-14 20:00:00") << "a day ago, in the server's zone";
  EXPECT_NE(article->webView()->page().readableText().find("这里是文章正文"), std::string::npos);

  // Two unread messages: the newest first in the list.
  EXPECT_EQ(unreadBadge(), 2);
  openHomeTile("系统消息");
  auto messages = driver_.topScreenAs<SystemMessageListVC>();
  ASSERT_TRUE(messages);
  ASSERT_FALSE(messages->messageList().empty());
  EXPECT_EQ(messages->messageList().front().title, "订单已发货");
  // Makes sure the message starts out unread. Without this, the check after opening it would pass
  // even if opening changed nothing.
  ASSERT_FALSE(messageTitled(lina, "订单已发货").read);
  ASSERT_TRUE(driver_.tap("订单已发货"));
  settle();
  auto message = driver_.topScreenAs<SystemMessageDetailVC>();
  ASSERT_TRUE(message);
  EXPECT_EQ(message->messageLabel()->text(), messageTitled(lina, "订单已发货").text);
  EXPECT_TRUE(messageTitled(lina, "订单已发货").read) << "the server holds it as read";
  ASSERT_TRUE(driver_.tapBack());
  driver_.pump();
  // The list is asked for the row directly, after the way back, to see that it shows the new state
  // and not only the server. The image is checked before its name is read.
  auto row = std::dynamic_pointer_cast<SystemMessageCell>(
      messages->tableViewCellForRowAtIndexPath(*messages->messageTableView(), kit::IndexPath::forRow(0, 0)));
  ASSERT_TRUE(row && row->readStatusImageView()->image());
  EXPECT_EQ(row->readStatusImageView()->image()->name(), "system_message_read");
  EXPECT_EQ(unreadBadge(), 1) << "the home tab counts one unread message now";

  // A training video: liked once, then played.
  const SampleVideo first = videoTitled("新代理入门第一课");
  openHomeTile("在线培训");
  ASSERT_TRUE(driver_.topScreenAs<OnlineTrainingVC>());
  ASSERT_TRUE(driver_.tap("新代理入门第一课"));
  settle();
  auto video = driver_.topScreenAs<VideoDetailVC>();
  ASSERT_TRUE(video);
  EXPECT_EQ(video->thirtyLabel()->text(), "30天点赞数：" + std::to_string(first.likesIn30Days));
  EXPECT_EQ(video->allLabel()->text(), "总点赞数：" + std::to_string(first.likes));
  ASSERT_TRUE(driver_.tap(video->zanButton()));
  settle();
  EXPECT_EQ(video->zanButton()->currentTitle(), "已赞");
  EXPECT_EQ(video->allLabel()->text(), "总点赞数：" + std::to_string(first.likes + 1));
  const SampleVideo liked = videoTitled("新代理入门第一课");
  EXPECT_EQ(liked.likes, first.likes + 1);
  // The server also keeps who liked the video, so the agent must be in that set, not just counted
  // in the total.
  EXPECT_EQ(liked.likedBy.count(lina), 1u);
  ASSERT_TRUE(driver_.tap(video->playButton()));
  settle();
  EXPECT_TRUE(video->coverImageView()->isHidden());
  EXPECT_EQ(video->webView()->page().title(), "新代理入门第一课") << "the video's page from the server";
}


// The partner's page (雀鸣社) on the sample server: she buys coins through its payment link and
// shares it through its share link, tapping them as links of the page.
TEST_F(ContentJourneyTest, ThePartnerPagesPaymentAndShareLinks) {
  // The settings go in before the login and the first tile, so the partner's page is loaded from
  // the sample server.
  environment_.useSettings({{"LANZHI_PARTNER_BASE_URL", sample().partnerBaseUrl()},
                            {"LANZHI_SHARE_APP_KEY", "0123456789abcdef01234567"}});
  logIn(SampleSeed::kMainAgent);
  ::test::WidgetDriver widgets(driver_);

  openHomeTile("雀鸣社");
  auto partner = driver_.topScreenAs<QuemingViewController>();
  ASSERT_TRUE(partner);
  EXPECT_TRUE(driver_.isShown("雀鸣社（样例）"));
  ASSERT_TRUE(widgets.tapLink(partner->webView(), "购买雀鸣币（10.00元，支付宝）"));
  auto& alipay = sdk::AlipayClient::shared();
  // The client is shared, and the size is asserted before the first entry is read: one tap on the
  // link must hand over exactly one payment.
  ASSERT_EQ(alipay.payments().size(), 1u);
  EXPECT_NE(alipay.payments()[0].orderString.find("total_fee=\"10.00\""), std::string::npos);
  ASSERT_TRUE(answerServiceSheet(driver_, "确认支付"));
  settle();
  EXPECT_TRUE(driver_.isShown("支付成功"));
  EXPECT_TRUE(driver_.isShown("雀鸣币已到账。"));

  openHomeTile("雀鸣社");
  // The tile is opened anew after the payment, so the pointer is fetched again; the link has to be
  // tapped in the page now on top.
  partner = driver_.topScreenAs<QuemingViewController>();
  ASSERT_TRUE(partner);
  ASSERT_TRUE(widgets.tapLink(partner->webView(), "分享给微信好友"));
  settle();
  auto& sheet = sdk::ShareSheet::shared();
  ASSERT_EQ(sheet.presentations().size(), 1u);
  EXPECT_EQ(sheet.presentations()[0].text, "和我一起在雀鸣社赚雀鸣币");
  ASSERT_TRUE(answerServiceSheet(driver_, "分享"));
  settle();
  EXPECT_TRUE(driver_.isShown("分享成功"));
  EXPECT_TRUE(driver_.openedURLs().empty()) << "the page's links are the app's own";
}

}  // namespace
}  // namespace lz::test
