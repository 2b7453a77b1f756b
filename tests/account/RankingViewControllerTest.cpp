/*
 * Exercises the screen that shows a pending level application and lets the agent cancel it or go
 * shopping. The application's status is handed over with setRankDict() before the screen opens,
 * while the current level comes from SessionStore. Cancelling sends a single GET: success leaves
 * the screen with an alert, and a refusal or a failed request keeps it open with a message.
 */
#include "account/RankingViewController.h"

#include "AccountScreenTest.h"
#include "goods/GoodsViewController.h"
#include "kit/ui/Label.h"

namespace lz::test {
namespace {

class RankingViewControllerTest : public AccountScreenTest {
 protected:
  std::shared_ptr<RankingViewController> openWith(const kit::Json& rankDict) {
    auto screen = std::make_shared<RankingViewController>();
    // Set before open(), because the rows are filled from this dictionary and not from a request;
    // the first test confirms that the server is not contacted.
    screen->setRankDict(rankDict);
    return open(screen);
  }
};

TEST_F(RankingViewControllerTest, ShowsTheSessionsLevelTheLevelAppliedForAndTheTask) {
  SessionStore::shared().setLevelName(kit::Json("一级代理"));
  auto screen = openWith({{"toLevelName", "总代理"}, {"complete", {{"name", "再进货五千元"}}}});
  EXPECT_EQ(screen->currenNameButton()->currentTitle(), "一级代理");
  EXPECT_EQ(screen->rankButton()->currentTitle(), "总代理");
  EXPECT_EQ(screen->conditionContentLabel()->text(), "再进货五千元");
  EXPECT_EQ(screen->conditionContentLabel()->textColor(), kit::Color::redColor());

  // Tapping the level applied for does nothing.
  ASSERT_TRUE(driver_.tap("总代理"));
  settle();
  EXPECT_EQ(driver_.topScreen(), screen);
  EXPECT_EQ(server_.requestCount(), 0u);
}

TEST_F(RankingViewControllerTest, ALongTaskGrowsTheBoxAndMovesTheButtonsDown) {
  auto shortTask = openWith({{"toLevelName", "总代理"}, {"complete", {{"name", "进货"}}}});
  const double shortBottom = shortTask->conditionView()->frame().maxY();
  // The buttons hang 20 below the box, so whatever changes the box's height moves them too.
  EXPECT_DOUBLE_EQ(shortTask->cancelButton()->frame().y(), shortBottom + 20);

  std::string longText;
  // Twelve copies of a 16-character phrase give 192 characters, enough to wrap past three lines.
  for (int i = 0; i < 12; ++i) longText += "本月再进货五千元以上并推荐新代理";
  auto longTask = openWith({{"toLevelName", "总代理"}, {"complete", {{"name", longText}}}});
  auto box = longTask->conditionView()->frame();
  EXPECT_GT(longTask->conditionContentLabel()->lineCount(), 3);
  EXPECT_GT(box.height(), shortTask->conditionView()->frame().height() + 40);
  // The box's height follows from its content: the bottom edge of the task label plus a margin of
  // 5.
  EXPECT_DOUBLE_EQ(box.height(), longTask->conditionContentLabel()->frame().maxY() + 5);
  EXPECT_DOUBLE_EQ(longTask->cancelButton()->frame().y(), box.maxY() + 20);
  EXPECT_DOUBLE_EQ(longTask->nextButton()->frame().y(), box.maxY() + 20);
  EXPECT_DOUBLE_EQ(longTask->nextButton()->frame().width(), longTask->cancelButton()->frame().width());
}

TEST_F(RankingViewControllerTest, AMissingStatusLeavesTheRowAndTheTaskEmpty) {
  // A string has neither toLevelName nor complete; both lookups must end in empty text instead of
  // an error.
  auto screen = openWith(kit::Json("not an object"));
  EXPECT_EQ(screen->rankButton()->currentTitle(), "");
  EXPECT_EQ(screen->conditionContentLabel()->text(), "");
}

TEST_F(RankingViewControllerTest, CancellingSendsAtOnceAndLeavesWithTheAlertOnTop) {
  auto screen = openWith({{"toLevelName", "总代理"}, {"complete", {{"name", "进货"}}}});
  reply("GET", "changeGrade/cancel", {{"done", true}});
  // The tap itself sends the request, with no confirmation in between. The progress text has to be
  // caught while the tap runs, as it is gone once the reply is in.
  EXPECT_EQ(progressWhile([&] { ASSERT_TRUE(driver_.tap("取消升级")); }), "取消中...");
  auto sent = requestsTo("changeGrade/cancel");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].queryValue("token"), kToken);
  EXPECT_EQ(shownAlert(), std::make_pair(std::string("提示"), std::string("取消成功")));
  EXPECT_EQ(driver_.navigationStack().size(), 1u);
}

TEST_F(RankingViewControllerTest, ARefusedOrFailedCancellationKeepsTheScreen) {
  auto screen = openWith({{"toLevelName", "总代理"}});
  reply("GET", "changeGrade/cancel", {{"done", false}, {"error", {{"message", "审核中不可取消"}}}});
  driver_.tap("取消升级");
  settle();
  EXPECT_EQ(lastMessage(), "审核中不可取消");
  EXPECT_EQ(driver_.topScreen(), screen);

  // The body is valid JSON, so it is the status 500 that makes this a network error rather than a
  // refusal.
  reply("GET", "changeGrade/cancel", TestServer::Reply{500, "application/json", "{}", 0});
  driver_.tap("取消升级");
  settle();
  EXPECT_EQ(lastMessage(), "网络出错了");
  EXPECT_EQ(driver_.topScreen(), screen);
}

TEST_F(RankingViewControllerTest, BuyingOpensTheGoodsListAndComingBackShowsTheSameContent) {
  auto screen = openWith({{"toLevelName", "总代理"}, {"complete", {{"name", "进货"}}}});
  // Changed after the screen opened. The title is still empty on return, which shows that the
  // level name is read on opening and not each time the screen reappears.
  SessionStore::shared().setLevelName(kit::Json("特约"));
  ASSERT_TRUE(driver_.tap("去购买产品"));
  EXPECT_TRUE(driver_.topScreenAs<GoodsViewController>());
  driver_.tapBack();
  EXPECT_EQ(driver_.topScreen(), screen);
  EXPECT_EQ(screen->currenNameButton()->currentTitle(), "");
  EXPECT_EQ(screen->conditionContentLabel()->text(), "进货");
}

}  // namespace
}  // namespace lz::test
