/*
 * Covers applying for a change of team, from the rating screen through the information page to the
 * form that sends the reason. The information page loads score, freeze and replacement statuses,
 * which decide the card shown, the button's title and colour, and the type handed to the form. The
 * form posts that type with the typed reason, and on success returns to the first screen with an
 * alert. Held replies make it possible to look at the page before its data arrives and to press
 * submit twice while one request is pending. Two card views are also laid out on their own,
 * without a screen.
 */
#include "team/CancelView.h"
#include "team/ChangeTeamInfoViewController.h"
#include "team/ChangeTeamViewController.h"
#include "team/ScoreViewController.h"
#include "team/TeamInfoView.h"

#include "TeamScreenTest.h"
#include "support/WidgetDriver.h"

#include <vector>

namespace lz::test {
namespace {

class TeamChangeTest : public TeamScreenTest {
 protected:
  // Builds a full reply from the three statuses. They are passed as Json so that cases can send
  // numbers, strings, booleans or null; the score value matters only to the test of the stars.
  static kit::Json changeInfo(kit::Json scoreStatus, kit::Json freezeStatus, kit::Json isReplace,
                              kit::Json value = 6) {
    return done({{"score", {{"description", "上级评分一般"}, {"value", std::move(value)}, {"status", std::move(scoreStatus)}}},
                 {"parentFreeze", {{"status", std::move(freezeStatus)}}},
                 {"is_replace", std::move(isReplace)}});
  }

  static bool isGrey(const kit::Button& button) { return button.backgroundColor() == kit::Color::white(0.5); }

  // The reply is registered first because the page loads as it opens.
  std::shared_ptr<ChangeTeamInfoViewController> openPage(const kit::Json& body) {
    reply("GET", "replaceTeam/index", body);
    return open<ChangeTeamInfoViewController>();
  }
};

TEST_F(TeamChangeTest, TheStatusesDecideTheCardsTheButtonAndTheType) {
  struct Case {
    kit::Json scoreStatus, freezeStatus, isReplace;
    bool scoreCard, noticeCard;
    const char* title;
    const char* type;  // the form opened by a tap, "" for none
  };
  // Score status 1 gives type 2 whatever the freeze status is. Otherwise a non-zero freeze status,
  // 1 or 2, gives type 3 and the notice card, and with neither the score card shows and applying
  // is barred. A true or "1" in is_replace changes only the button, not the card: {"0", "1", "1"}
  // still shows the notice.
  const Case cases[] = {
      {1, 0, false, false, false, "提交申请", "2"},
      {"1", "1", false, false, false, "提交申请", "2"},
      {0, 1, false, false, true, "提交申请", "3"},
      {"0", "2", "0", false, true, "提交申请", "3"},
      {0, 0, false, true, false, "不能申请", ""},
      {kit::Json(), kit::Json(), kit::Json(), true, false, "不能申请", ""},
      {1, 0, true, false, false, "已经申请", ""},
      {"0", "1", "1", false, true, "已经申请", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scoreStatus.dump() + " " + c.freezeStatus.dump() + " " + c.isReplace.dump());
    auto page = openPage(changeInfo(c.scoreStatus, c.freezeStatus, c.isReplace));
    EXPECT_EQ(page->title(), "申请更换团队");
    EXPECT_EQ(!page->teamInfoView()->isHidden(), c.scoreCard);
    EXPECT_EQ(!page->cancelView()->isHidden(), c.noticeCard);
    auto button = page->submitButton();
    EXPECT_EQ(button->currentTitle(), c.title);
    // Grey and inert go together: the button is grey exactly in the cases where a tap opens no
    // form.
    EXPECT_EQ(isGrey(*button), std::string(c.type).empty());
    // The tap itself has to land even on a grey button; the checks that follow show whether it led
    // anywhere.
    ASSERT_TRUE(driver_.tap(button));
    auto form = driver_.topScreenAs<ChangeTeamViewController>();
    EXPECT_EQ(form != nullptr, !std::string(c.type).empty());
    if (form) {
      EXPECT_EQ(form->value(), c.type);
    }
  }
}

TEST_F(TeamChangeTest, TheScoreCardShowsTheScoreOutOfTenInStars) {
  struct Case {
    kit::Json value;
    double lit;
    const char* shown;
  };
  // Ten points fill five stars, so the lit part is half the value: 7.5 lights 3.75. A null score
  // lights none and leaves the unit without a number.
  const Case cases[] = {{10, 5, "10分"}, {5, 2.5, "5分"}, {"7.5", 3.75, "7.5分"}, {kit::Json(), 0, "分"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value.dump());
    auto page = openPage(changeInfo(0, 0, false, c.value));
    EXPECT_DOUBLE_EQ(page->teamInfoView()->starRateView()->litStars(), c.lit);
    EXPECT_EQ(page->teamInfoView()->scoreLabel()->text(), c.shown);
    EXPECT_EQ(page->teamInfoView()->titleLabel()->text(), "上级评分一般");
  }
}

TEST_F(TeamChangeTest, BeforeTheReplyTheNoticeShowsAndTheButtonDoesNothing) {
  reply("GET", "replaceTeam/index", changeInfo(1, 0, false));
  // Holds the reply back so that the page can be examined in its initial state.
  server_.hold();
  auto page = std::make_shared<ChangeTeamInfoViewController>();
  // These three come from the caller and not from the reply, so the page can show them while the
  // load is still pending.
  page->setMobile("13900000000");
  page->setName("李四");
  page->setLevel("总代");
  navigation_ = std::make_shared<kit::NavigationController>(std::make_shared<BaseViewController>());
  driver_.show(navigation_);
  navigation_->pushViewController(page, false);
  driver_.pump();
  EXPECT_EQ(driver_.progressText(), "加载中");
  EXPECT_TRUE(page->teamInfoView()->isHidden());
  EXPECT_FALSE(page->cancelView()->isHidden());
  EXPECT_EQ(page->submitButton()->currentTitle(), "提交申请");
  // The button already carries its normal title but has no action attached, so a tap before the
  // reply can do nothing.
  EXPECT_EQ(page->submitButton()->actionCount(kit::ControlEvent::TouchUpInside), 0u);
  EXPECT_EQ(page->informationView()->nickContentLabel()->text(), "13900000000");
  EXPECT_EQ(page->informationView()->nameContentLabel()->text(), "李四");
  EXPECT_EQ(page->informationView()->levelContentLabel()->text(), "总代");
  // The held load is let through and finished before the test ends.
  server_.releaseAll();
  settle();
}

TEST_F(TeamChangeTest, ARefusedOrFailedLoadKeepsThePageAsItWas) {
  // A good first load puts the page in a known state, barred and with the score card, which
  // differs from the initial one. A failed reload that reset the page would therefore be noticed.
  auto page = openPage(changeInfo(0, 0, false));
  reply("GET", "replaceTeam/index", refused("请稍后"));
  page->loadData();
  settle();
  EXPECT_EQ(lastMessage(), "请稍后");
  reply("GET", "replaceTeam/index", failing());
  page->loadData();
  settle();
  EXPECT_EQ(lastMessage(), "网络出错了");
  EXPECT_EQ(page->submitButton()->currentTitle(), "不能申请");
  EXPECT_FALSE(page->teamInfoView()->isHidden());
}

TEST_F(TeamChangeTest, AnEmptyReasonIsRefusedOnThePhoneAndSpacesAreSentAsTyped) {
  auto form = std::make_shared<ChangeTeamViewController>();
  form->setValue("3");
  open(form);
  ASSERT_TRUE(driver_.tap("提交"));
  settle();
  EXPECT_EQ(lastMessage(), "请输入内容");
  // The empty text is caught before anything is sent, so no request exists yet, and the later
  // count of one belongs to the two spaces.
  EXPECT_TRUE(requestsTo("replaceTeam").empty());

  reply("POST", "replaceTeam", refused("已有申请"));
  ASSERT_TRUE(driver_.type(form->textView(), "  "));
  ASSERT_TRUE(driver_.tap("提交"));
  settle();
  auto sent = requestsTo("replaceTeam");
  ASSERT_EQ(sent.size(), 1u);
  // The fields are sorted first, since their order in the body does not matter.
  EXPECT_EQ(sorted(sent[0].form), (TestServer::Pairs{{"content", "  "}, {"type", "3"}}));
  EXPECT_EQ(lastMessage(), "已有申请");
  // After a refusal the form stays open with its text, so the user can submit again.
  EXPECT_EQ(driver_.topScreen(), form);
  EXPECT_EQ(form->textView()->text(), "  ");
}

TEST_F(TeamChangeTest, ASecondSubmitWhileTheApplicationIsOnItsWaySendsNothing) {
  auto form = open<ChangeTeamViewController>();
  form->textView()->setText("换团队");
  // The reply has to be held before the presses. If the first request could finish in between, the
  // second press would be a legitimate new submission.
  replyHeld("POST", "replaceTeam", refused("稍后"));
  tapTwiceWhileTheReplyIsHeld("replaceTeam", [&] { form->btnClick(); });
  releaseHeldAndSettle();
  EXPECT_EQ(requestsTo("replaceTeam").size(), 1u);
}

// The way in is the rating screen's bar button; a done application goes back to the stack's
// first screen, and the page reloads each time it shows again.
TEST_F(TeamChangeTest, FromTheRatingScreenToADoneApplicationAndBackToTheFirstScreen) {
  reply("GET", "score/index", done({{"portrait", ""}, {"mobile", "13700000000"}, {"cid_name", "王五"}, {"level_name", "总代"}}));
  // Score status 0 with freeze status 1 is the type 3 case, which the posted form must carry at
  // the end.
  reply("GET", "replaceTeam/index", changeInfo(0, 1, false));
  open<ScoreViewController>();
  ASSERT_TRUE(driver_.tapRightBarItem());
  settle();
  auto page = driver_.topScreenAs<ChangeTeamInfoViewController>();
  ASSERT_TRUE(page);
  EXPECT_EQ(page->mobile(), "13700000000");
  EXPECT_EQ(page->name(), "王五");
  EXPECT_EQ(page->level(), "总代");
  EXPECT_EQ(page->informationView()->nameContentLabel()->text(), "王五");

  ASSERT_TRUE(driver_.tap("提交申请"));
  // Leaving the form uncovers the information page again, and its second load is what the count
  // below looks for.
  ASSERT_TRUE(driver_.tapBack());
  settle();
  EXPECT_EQ(requestsTo("replaceTeam/index").size(), 2u) << "back from the form reloads";

  ASSERT_TRUE(driver_.tap("提交申请"));
  auto form = driver_.topScreenAs<ChangeTeamViewController>();
  ASSERT_TRUE(form);
  // Success is a bare done flag without a result, and the form must accept that.
  reply("POST", "replaceTeam", {{"done", true}});
  ASSERT_TRUE(driver_.type(form->textView(), "上级不发货"));
  EXPECT_EQ(progressWhile([&] { ASSERT_TRUE(driver_.tap("提交")); }), "提交中...");
  EXPECT_EQ(shownAlert(), std::make_pair(std::string(""), std::string("您的团队更换申请已经提交成功！")));
  EXPECT_EQ(driver_.navigationStack().size(), 1u);
  auto sent = requestsTo("replaceTeam");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].formValue("type"), "3");
}

TEST_F(TeamChangeTest, TheCardsLayOutInsideThemselves) {
  auto score = TeamInfoView::create(kit::Rect(0, 0, 375, 100));
  // No screen lays these views out, so the frames have to be computed explicitly before they are
  // read.
  score->layoutIfNeeded();
  EXPECT_EQ(score->titleLabel()->frame(), kit::Rect(20, 10, 335, 20));
  EXPECT_EQ(score->lineView()->frame(), kit::Rect(0, 35, 375, 1));
  // The title leaves 20 at each side, so 375 gives a width of 335. The stars start at 20 and are
  // 225 wide, which puts the score label at 245.
  EXPECT_EQ(score->starRateView()->frame(), kit::Rect(20, 40, 225, 35));
  EXPECT_DOUBLE_EQ(score->scoreLabel()->frame().x(), 245);

  auto notice = CancelView::create(kit::Rect(0, 0, 375, 100));
  notice->layoutIfNeeded();
  // The icon is centred: (375 - 80) / 2 is 147.5. Its bottom edge lies at 95, and the title
  // follows 10 below, at 105.
  EXPECT_EQ(notice->iconImageView()->frame(), kit::Rect(147.5, 15, 80, 80));
  EXPECT_DOUBLE_EQ(notice->titleLabel()->frame().midX(), 187.5);
  EXPECT_DOUBLE_EQ(notice->titleLabel()->frame().y(), 105);
}

}  // namespace
}  // namespace lz::test
