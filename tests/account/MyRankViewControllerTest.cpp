/*
 * Exercises the screen where an agent applies for a higher level, against a stubbed server. The
 * helpers build the reply to the changeGrade GET; openWith() registers it first and opens the
 * screen second, since the screen loads as it opens. Tests then tap by visible text, let pending
 * work settle, and read back labels, alerts and recorded requests. The list of offered levels
 * drives the rest: the first is shown at once, the sheet switches between them, and the apply
 * button posts the chosen one or leads to the audit form.
 */
#include "account/MyRankViewController.h"

#include "AccountScreenTest.h"
#include "account/AuditViewController.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"

namespace lz::test {
namespace {

// The number, the upgrade flag and the conditions are taken as Json rather than C++ types, so a
// test can send the same field as 3 or "3", or the flag as 1 or "1".
kit::Json level(kit::Json number, const char* name, kit::Json canUpgrade, kit::Json conditions) {
  return {{"level", std::move(number)}, {"level_name", name}, {"isCanUpgrade", std::move(canUpgrade)},
          {"complete", std::move(conditions)}};
}

kit::Json condition(const char* name, bool met) { return {{"name", name}, {"status", met}}; }

// The current level is fixed to 一级代理, which no test here offers as an upgrade, so the two cannot
// be mixed up in an assertion.
kit::Json gradeInfo(kit::Json isFull, kit::Json levels) {
  return {{"done", true},
          {"result", {{"currentLevelName", "一级代理"}, {"isFull", std::move(isFull)}, {"upgradeLevels", std::move(levels)}}}};
}

class MyRankViewControllerTest : public AccountScreenTest {
 protected:
  std::shared_ptr<MyRankViewController> openWith(const kit::Json& body) {
    reply("GET", "changeGrade", body);
    return open<MyRankViewController>();
  }

  void openSheet() { ASSERT_TRUE(driver_.tap("升级代理级别")); }

  // The condition texts shown in the box, top to bottom.
  static std::vector<std::string> conditionTexts(MyRankViewController& screen) {
    std::vector<std::string> texts;
    for (const auto& view : screen.conditionView()->subviews()) {
      auto label = std::dynamic_pointer_cast<kit::Label>(view);
      // The box holds its own label, conditionLabel(), next to the condition rows. It is left out
      // by identity, not by text, and the mark buttons drop out because the cast to Label gives
      // null.
      if (label && label != screen.conditionLabel()) texts.push_back(label->text());
    }
    return texts;
  }

  bool applyIsLive(MyRankViewController& screen) {
    // Judges the button by its blue background alone; whether a tap sends anything is checked
    // separately.
    return screen.nextButton()->backgroundColor() == kit::Color::rgb(41, 151, 236);
  }
};

TEST_F(MyRankViewControllerTest, LoadShowsTheCurrentLevelAndTheFirstLevelWithItsConditions) {
  // The explicit Json::array keeps a list with a single level an array.
  auto screen = openWith(gradeInfo(true, kit::Json::array({level(3, "总代理", 1, {condition("进货满一万", true), condition("推荐三人", false)})})));
  EXPECT_EQ(screen->currenNameButton()->currentTitle(), "一级代理");
  EXPECT_EQ(screen->rankLevelLabel()->text(), "总代理");
  EXPECT_EQ(screen->levelId(), "3");
  EXPECT_EQ(conditionTexts(*screen), (std::vector<std::string>{"进货满一万", "推荐三人"}));
  EXPECT_TRUE(applyIsLive(*screen));

  auto met = driver_.find<kit::Label>("进货满一万");
  auto unmet = driver_.find<kit::Label>("推荐三人");
  ASSERT_TRUE(met && unmet);
  EXPECT_EQ(met->textColor(), kit::Color::rgb(39, 201, 23));
  EXPECT_EQ(unmet->textColor(), kit::Color::redColor());
  // Rows follow each other at a pitch of 39, so the second condition sits exactly that far below
  // the first.
  EXPECT_DOUBLE_EQ(unmet->frame().y() - met->frame().y(), 39);
  std::vector<std::string> marks;
  for (const auto& view : screen->conditionView()->subviews()) {
    if (auto mark = std::dynamic_pointer_cast<kit::Button>(view)) marks.push_back(mark->currentImage()->name());
  }
  EXPECT_EQ(marks, (std::vector<std::string>{"right_", "wrong_"}));
}

// `isFull` reads alike as a boolean, a number or a numeric text; so do `level` and
// `isCanUpgrade`, and `to_level` always goes as decimal text.
TEST_F(MyRankViewControllerTest, ApplyingSendsTheLevelWhenTheDataIsCompleteAndOpensTheAuditFormOtherwise) {
  struct Case {
    kit::Json isFull;
    kit::Json number;
    kit::Json canUpgrade;
    bool sends;
  };
  // isFull alone decides between sending and the audit form here: each of the upgrade flags 1, "1"
  // and "2" leaves the button live.
  const Case cases[] = {
      {true, 3, 1, true},     {1, "3", "1", true},  {"1", 3, "2", true},
      {false, 3, 1, false},   {0, "3", 1, false},   {"0", 3, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.isFull.dump() + " " + c.number.dump());
    // Drops the previous round's requests, so the count of one below belongs to this round.
    server_.clearRequests();
    auto screen = openWith(gradeInfo(c.isFull, kit::Json::array({level(c.number, "总代理", c.canUpgrade, kit::Json::array())})));
    reply("POST", "changeGrade/upgrade", {{"done", true}});
    ASSERT_TRUE(driver_.tap("申请调级"));
    settle();
    auto sent = requestsTo("changeGrade/upgrade");
    if (c.sends) {
      ASSERT_EQ(sent.size(), 1u);
      EXPECT_EQ(sent[0].queryValue("token"), kToken);
      EXPECT_TRUE(sent[0].parts.empty());
      // The personal fields are sent even though they are empty, and to_level is "3" whether the
      // reply gave 3 or "3". The token travels in the query, not in the form.
      EXPECT_EQ(sent[0].form, (TestServer::Pairs{{"to_level", "3"}, {"wechat_name", ""}, {"sex", ""}, {"cid", ""},
                                                 {"cid_address", ""}, {"now_address", ""}}));
      EXPECT_EQ(shownAlert(), std::make_pair(std::string("提示"), std::string("申请成功！")));
      EXPECT_EQ(driver_.navigationStack().size(), 1u);  // back where it was opened
      driver_.pressAlertButton("OK");
    } else {
      EXPECT_TRUE(sent.empty());
      EXPECT_TRUE(driver_.topScreenAs<AuditViewController>());
    }
  }
}

// Button 0 of the sheet is 取消, so button i stands for level i - 1: 特约 is button 2 and picks the
// second level, whose id is 4. Its upgrade flag is 0, which turns the apply button idle.
TEST_F(MyRankViewControllerTest, TheSheetIndexPicksTheLevelBeforeItAndCancelChangesNothing) {
  auto screen = openWith(gradeInfo(true, {level(3, "总代理", 1, kit::Json::array({condition("甲", true)})),
                                          level(4, "特约", 0, {condition("乙", false), condition("丙", true)})}));
  openSheet();
  auto sheet = driver_.alert();
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->title(), "选择等级");
  EXPECT_EQ(sheet->tag(), MyRankViewController::kLevelSheetTag);
  EXPECT_EQ(sheet->buttonTitles(), (std::vector<std::string>{"取消", "总代理", "特约"}));

  driver_.pressAlertButton("特约");
  EXPECT_EQ(screen->rankLevelLabel()->text(), "特约");
  EXPECT_EQ(screen->levelId(), "4");
  EXPECT_EQ(conditionTexts(*screen), (std::vector<std::string>{"乙", "丙"}));
  EXPECT_FALSE(applyIsLive(*screen));
  // Switching levels replaces the condition rows but must leave the box's own label in place.
  EXPECT_TRUE(screen->conditionLabel()->superview() == screen->conditionView());

  openSheet();
  driver_.pressAlertButton("取消");
  EXPECT_EQ(screen->rankLevelLabel()->text(), "特约");
  EXPECT_EQ(conditionTexts(*screen), (std::vector<std::string>{"乙", "丙"}));

  // The same level again shows its rows once.
  openSheet();
  driver_.pressAlertButton("特约");
  EXPECT_EQ(conditionTexts(*screen), (std::vector<std::string>{"乙", "丙"}));

  // An idle button sends nothing.
  ASSERT_TRUE(driver_.tap("申请调级"));
  settle();
  EXPECT_TRUE(requestsTo("changeGrade/upgrade").empty());
  EXPECT_EQ(driver_.topScreen(), screen);
}

TEST_F(MyRankViewControllerTest, NoLevelsOnOfferLeavesTheScreenIdleInsteadOfFailing) {
  // An empty list, a null and a plain string all offer no first level to show, so the level row
  // and the conditions stay empty.
  for (const kit::Json& levels : {kit::Json::array(), kit::Json(), kit::Json("x")}) {
    SCOPED_TRACE(levels.dump());
    auto screen = openWith(gradeInfo(true, levels));
    EXPECT_EQ(screen->currenNameButton()->currentTitle(), "一级代理");
    EXPECT_EQ(screen->rankLevelLabel()->text(), "");
    EXPECT_TRUE(conditionTexts(*screen).empty());
    EXPECT_FALSE(applyIsLive(*screen));
    openSheet();
    EXPECT_EQ(driver_.alert()->buttonTitles(), std::vector<std::string>{"取消"});
    driver_.pressAlertButton("取消");
  }
}

TEST_F(MyRankViewControllerTest, ARefusedLoadShowsTheTextUnderMsgsAndARefusedApplicationTheErrorMessage) {
  // The reply carries two texts; the one under msgs is shown in preference to error.message.
  auto screen = openWith({{"done", false}, {"msgs", {{"error", "资料不全"}}}, {"error", {{"message", "其他"}}}});
  EXPECT_EQ(lastMessage(), "资料不全");
  // No level was loaded, so the button shows a title that this reply does not contain.
  EXPECT_EQ(screen->currenNameButton()->currentTitle(), "总代理");

  driver_.advance(3);
  openWith(gradeInfo(true, kit::Json::array({level(3, "总代理", 1, kit::Json::array())})));
  reply("POST", "changeGrade/upgrade", {{"done", false}, {"error", {{"message", "名额已满"}}}});
  driver_.tap("申请调级");
  settle();
  EXPECT_EQ(lastMessage(), "名额已满");
  EXPECT_TRUE(driver_.topScreenAs<MyRankViewController>());
}

}  // namespace
}  // namespace lz::test
