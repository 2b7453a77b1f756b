/*
 * Covers two rating screens: one where a member rates a superior with stars and a comment, and one
 * that shows the member's own score as stars and a pie chart. The first loads a card once and
 * posts the rating; the second is handed its opening figures and asks the server only when a month
 * is picked. Tests script the reply, act through taps or the picker, settle, then check the
 * recorded requests against the stars, labels and slices. Replies that are refused, failed or late
 * must leave the figures and the month label in agreement.
 */
#include "team/MyScoreViewController.h"
#include "team/ScoreViewController.h"

#include "TeamScreenTest.h"
#include "kit/foundation/RunLoop.h"
#include "support/WidgetDriver.h"
#include "team/ChangeTeamInfoViewController.h"

#include <vector>

namespace lz::test {
namespace {

class ScoreScreensTest : public TeamScreenTest {
 protected:
  void SetUp() override {
    TeamScreenTest::SetUp();
    // The score screen's picker starts on this month, so a pick that is undone goes back to April
    // 2016.
    setToday("2016-04-10");
  }

  // Scripts the card before opening, because the screen asks for it at once.
  std::shared_ptr<ScoreViewController> openRating() {
    reply("GET", "score/index",
          done({{"portrait", ""}, {"mobile", "13700000000"}, {"cid_name", "王五"}, {"level_name", "总代"}}));
    return open<ScoreViewController>();
  }

  // Joins score and comment with a bar. A missing field gives "-", so "1|" means that the comment
  // was sent but empty.
  std::vector<std::string> sentScores() const {
    std::vector<std::string> sent;
    for (const auto& request : requestsTo("score")) {
      sent.push_back(request.formValue("score").value_or("-") + "|" + request.formValue("content").value_or("-"));
    }
    return sent;
  }

  // Hands over the figures before the screen is shown, as the caller of this screen must. The
  // score is a fraction of the full five stars, and the proportion is turned into pie slices by
  // scoreItems.
  std::shared_ptr<MyScoreViewController> openMyScore(double score, const kit::Json& proportion) {
    auto screen = std::make_shared<MyScoreViewController>();
    screen->setScore(score);
    screen->setScoreArray(MyScoreViewController::scoreItems(proportion));
    return open(screen);
  }

  static std::vector<double> pieValues(MyScoreViewController& screen) {
    std::vector<double> values;
    for (const auto& item : screen.pieChart()->items()) values.push_back(item.value);
    return values;
  }

  std::vector<std::string> askedMonths() const {
    std::vector<std::string> months;
    for (const auto& request : requestsTo("selfScoreInfo")) months.push_back(queryOf(request, "month"));
    return months;
  }
};

using Texts = std::vector<std::string>;

TEST_F(ScoreScreensTest, TheRatingScreenShowsTheSuperiorsCard) {
  auto screen = openRating();
  EXPECT_EQ(screen->title(), "上级打分");
  auto card = screen->informationView();
  EXPECT_EQ(card->nickContentLabel()->text(), "13700000000");
  EXPECT_EQ(card->nameContentLabel()->text(), "王五");
  EXPECT_EQ(card->levelContentLabel()->text(), "总代");
  // A percentage of 1 means that all five stars are lit before anything is tapped.
  EXPECT_DOUBLE_EQ(screen->starRateView()->scorePercent(), 1);
  EXPECT_TRUE(driver_.isShown("请在此输入对上级的评价"));
}

TEST_F(ScoreScreensTest, ALoadOfAnyShapeLeavesTheCardEmptyWithoutHarm) {
  // The data is in turn a text, null and an object whose mobile is itself an object. None of these
  // may break the card, and the name must read as empty.
  for (const kit::Json& body : {done("?"), done(kit::Json()), done({{"mobile", kit::Json::object()}})}) {
    SCOPED_TRACE(body.dump());
    reply("GET", "score/index", body);
    auto screen = open<ScoreViewController>();
    EXPECT_EQ(screen->informationView()->nameContentLabel()->text(), "");
    EXPECT_EQ(screen->name(), "");
  }
  reply("GET", "score/index", refused("无上级"));
  open<ScoreViewController>();
  EXPECT_EQ(lastMessage(), "无上级");
}

TEST_F(ScoreScreensTest, TheStarsShownAreTheScoreSent) {
  struct Case {
    std::vector<int> taps;
    const char* comment;
    const char* sent;
  };
  const Case cases[] = {
      {{}, "很好", "5|很好"},
      {{1}, "", "1|"},
      {{1, 5}, "一般", "5|一般"},
      {{3, 3}, "", "3|"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sent);
    // Keeps the ratings sent by earlier cases out of this case's comparison.
    server_.clearRequests();
    auto screen = openRating();
    ::test::WidgetDriver widgets(driver_);
    for (int star : c.taps) ASSERT_TRUE(widgets.tapStar(screen->starRateView(), star));
    // Typing is skipped for an empty comment, which checks that a rating can be sent without one.
    if (*c.comment) {
      ASSERT_TRUE(driver_.type(screen->evaluateTextView(), c.comment));
    }
    reply("POST", "score", {{"done", true}});
    ASSERT_TRUE(driver_.tap("提交"));
    settle();
    EXPECT_EQ(sentScores(), (Texts{c.sent}));
    EXPECT_EQ(shownAlert(), std::make_pair(std::string(""), std::string("打分成功")));
    EXPECT_FALSE(driver_.topScreenAs<ScoreViewController>()) << "a done rating closes the screen";
    driver_.pressAlertButton("OK");
  }
}

// A refusal raises an alert and a failed request shows a message, but both leave the screen open
// with its input, so the user can submit again.
TEST_F(ScoreScreensTest, ARefusedRatingKeepsTheScreenWithItsStarsAndComment) {
  auto screen = openRating();
  ::test::WidgetDriver widgets(driver_);
  ASSERT_TRUE(widgets.tapStar(screen->starRateView(), 2));
  ASSERT_TRUE(driver_.type(screen->evaluateTextView(), "不错"));
  reply("POST", "score", refused("本月已评分"));
  ASSERT_TRUE(driver_.tap("提交"));
  settle();
  EXPECT_EQ(shownAlert(), std::make_pair(std::string(""), std::string("本月已评分")));
  driver_.pressAlertButton("OK");
  EXPECT_EQ(driver_.topScreen(), screen);
  EXPECT_EQ(screen->score(), "2");
  EXPECT_EQ(screen->evaluateTextView()->text(), "不错");

  reply("POST", "score", failing());
  ASSERT_TRUE(driver_.tap("提交"));
  settle();
  EXPECT_EQ(lastMessage(), "网络出错了");
  EXPECT_EQ(driver_.topScreen(), screen);
}

TEST_F(ScoreScreensTest, ASecondTapWhileARatingIsOnItsWaySendsNothing) {
  auto screen = openRating();
  replyHeld("POST", "score", refused("稍后"));
  tapTwiceWhileTheReplyIsHeld(
      "score", [&] { ASSERT_TRUE(driver_.tap("提交")); },
      [&] { ASSERT_TRUE(driver_.tap("提交")) << "no overlay covers the button"; });
  releaseHeldAndSettle();
  EXPECT_EQ(sentScores().size(), 1u);
}

TEST_F(ScoreScreensTest, ComingBackFromTheTeamChangePageKeepsTheStars) {
  auto screen = openRating();
  ::test::WidgetDriver widgets(driver_);
  ASSERT_TRUE(widgets.tapStar(screen->starRateView(), 4));
  // The reply hardly matters here; the page only has to open so that the test can come back from
  // it.
  reply("GET", "replaceTeam/index", refused("稍后"));
  ASSERT_TRUE(driver_.tapRightBarItem());
  settle();
  ASSERT_TRUE(driver_.topScreenAs<ChangeTeamInfoViewController>());
  ASSERT_TRUE(driver_.tapBack());
  settle();
  EXPECT_EQ(driver_.topScreen(), screen);
  EXPECT_EQ(screen->score(), "4");
  // Loading again on return could overwrite the stars, so the request count is checked along with
  // the score.
  EXPECT_EQ(requestsTo("score/index").size(), 1u) << "the card loads once";
}

TEST_F(ScoreScreensTest, MyScoreShowsWhatItIsHanded) {
  auto screen = openMyScore(0.7, 0.333);
  EXPECT_EQ(screen->title(), "我的评分");
  EXPECT_TRUE(requestsTo("selfScoreInfo").empty());
  // 0.7 of five stars is 3.5, so half stars are possible.
  EXPECT_DOUBLE_EQ(screen->starRateView()->litStars(), 3.5);
  const auto values = pieValues(*screen);
  ASSERT_EQ(values.size(), 2u);
  // A proportion of 0.333 gives slices of 33.3 and 66.7. The small tolerance allows for
  // floating-point rounding.
  EXPECT_NEAR(values[0], 33.3, 1e-4);
  EXPECT_NEAR(values[1], 66.7, 1e-4);
  EXPECT_EQ(screen->pieChart()->items()[0].description, "已评分");
  EXPECT_EQ(screen->pieChart()->items()[0].color, MyScoreViewController::kRatedColor);
  EXPECT_EQ(screen->pieChart()->items()[1].description, "未评分");
  EXPECT_EQ(screen->dateLabel()->text(), "请选择日期");
}

TEST_F(ScoreScreensTest, APickReloadsTheFiguresOfThatMonth) {
  struct Case {
    kit::Json average;
    kit::Json proportion;
    double lit;
    std::vector<double> slices;
  };
  const Case cases[] = {
      {"3.5", 0.333, 3.5, {33, 66}},
      {6, 1, 5, {100, 0}},
      {0, "0", 0, {0, 100}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.average.dump());
    server_.clearRequests();
    reply("GET", "selfScoreInfo", done({{"average", c.average}, {"proportion", c.proportion}}));
    auto screen = openMyScore(0.2, 0.5);
    pickMonth(screen->dateButton(), 2016, 3);
    settle();
    EXPECT_EQ(screen->dateLabel()->text(), "3月/2016");
    EXPECT_EQ(askedMonths(), (Texts{"2016-3"}));
    EXPECT_DOUBLE_EQ(screen->starRateView()->litStars(), c.lit);
    EXPECT_EQ(pieValues(*screen), c.slices);
  }
}

TEST_F(ScoreScreensTest, APickWhoseLoadIsMissedGoesBackToTheMonthShown) {
  reply("GET", "selfScoreInfo", done({{"average", 4}, {"proportion", 0.5}}));
  auto screen = openMyScore(0.2, 0.5);
  reply("GET", "selfScoreInfo", refused("暂无评分"));
  pickMonth(screen->dateButton(), 2016, 2);
  settle();
  EXPECT_EQ(lastMessage(), "暂无评分");
  // Nothing had been picked successfully before, so the label returns to its prompt and no month
  // is kept.
  EXPECT_EQ(screen->dateLabel()->text(), "请选择日期");
  EXPECT_FALSE(screen->month());
  EXPECT_TRUE(screen->selectedPickerModel().isSame(PickerYearMonthModel(2016, 4, true)));
  // The handed score of 0.2 still stands, which is one star of five.
  EXPECT_DOUBLE_EQ(screen->starRateView()->litStars(), 1);

  reply("GET", "selfScoreInfo", done({{"average", 4}, {"proportion", 0.5}}));
  pickMonth(screen->dateButton(), 2016, 1);
  settle();
  reply("GET", "selfScoreInfo", failing());
  // This time January has loaded, so the failed pick of December goes back to January and its 4
  // stars, not to the opening state.
  pickMonth(screen->dateButton(), 2015, 12);
  settle();
  EXPECT_EQ(lastMessage(), "网络出错了");
  EXPECT_EQ(screen->dateLabel()->text(), "1月/2016");
  EXPECT_EQ(screen->month(), "2016-1");
  EXPECT_DOUBLE_EQ(screen->starRateView()->litStars(), 4);
  EXPECT_EQ(askedMonths(), (Texts{"2016-2", "2016-1", "2015-12"}));
}

TEST_F(ScoreScreensTest, AReplyForAMonthNoLongerAskedLastIsDropped) {
  auto screen = openMyScore(0.2, 0.5);
  server_.handle("GET", apiPrefix_ + "selfScoreInfo", [](const TestServer::Request& request) {
    const bool slow = request.queryValue("month") == "2016-2";
    // An average of 1 for February and 5 for any other month makes it plain which reply was
    // applied.
    const kit::Json body = done({{"average", slow ? 1 : 5}, {"proportion", 0.5}});
    return TestServer::Reply{200, "application/json", body.dump()}.heldIf(slow);
  });
  pickMonth(screen->dateButton(), 2016, 2);
  // The screen sends nothing on opening, so the request for February is the first.
  ASSERT_TRUE(server_.waitForRequests(1));
  screen->selectedPickerYearMonthModel(PickerYearMonthModel(2016, 3, true));  // the overlay covers the bar
  settleAllBut(1);
  releaseHeldAndSettle();  // the reply for February arrives last
  EXPECT_EQ(screen->dateLabel()->text(), "3月/2016");
  // Five stars prove that February's late reply, which would light one, was dropped.
  EXPECT_DOUBLE_EQ(screen->starRateView()->litStars(), 5);
}

}  // namespace
}  // namespace lz::test
