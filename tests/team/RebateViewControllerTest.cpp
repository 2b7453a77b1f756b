/*
 * Drives the rebate screen against a scripted server and compares what the screen asks for, shows
 * and sends. The list handler answers a page with a record whose order number is the request's own
 * type, month and page, so a row reveals which request produced it. A test scripts the replies,
 * opens the screen, taps or refreshes, settles, then reads the recorded requests and the screen's
 * rows. The handler reads the fixture's three key strings when a request arrives, so a test must
 * set them before the action that sends that request.
 */
#include "team/RebateViewController.h"

#include "TeamScreenTest.h"
#include "kit/foundation/RunLoop.h"
#include "kit/ui/AlertView.h"
#include "support/WidgetDriver.h"
#include "team/RebateTableViewCell.h"

#include <vector>

namespace lz::test {
namespace {

class RebateViewControllerTest : public TeamScreenTest {
 protected:
  void SetUp() override {
    TeamScreenTest::SetUp();
    setToday("2016-12-05");
    // An accepted rebate is the default. A test that needs another outcome scripts the same path
    // again before its tap, and the later script wins.
    reply("POST", "user/rebate", {{"done", true}});
  }

  // The id and the rebated flag are raw JSON because tests pass them in several shapes: numbers,
  // text, null and booleans. The other fields are fixed, so tests can look for their text on
  // screen.
  static kit::Json rebate(kit::Json id, const std::string& order, kit::Json isRebate) {
    return {{"id", std::move(id)},         {"order_sn", order},    {"status_name", "待返利"}, {"cid_name", "张三"},
            {"rebate_money", "12.50"},     {"finish_time", "2016-11-02"}, {"is_rebate", std::move(isRebate)}};
  }

  // Every page answers one record "<type>-<month>-<page>" (id 25, not rebated), except those
  // scripted otherwise.
  void answerPages() {
    // With type 0, no month and page 1 the key is "0--1"; with segment 1 and March 2016 it is
    // "1-2016-3-1".
    server_.handle("GET", apiPrefix_ + "user/getRebateList", [this](const TestServer::Request& request) {
      const std::string key = queryOf(request, "type") + "-" + queryOf(request, "month") + "-" + queryOf(request, "page");
      // Failure is checked before refusal, and refusal before the delay. A key always holds two
      // dashes, so a string left empty matches no request.
      if (key == failing_) return failing();
      // A refusal is an ordinary 200 reply whose body says no, which the screen must tell apart
      // from the failed request above.
      if (key == refused_) return TestServer::Reply{200, "application/json", refused("没有记录").dump()};
      return TestServer::Reply{200, "application/json", page(kit::Json::array({rebate(25, key, false)})).dump()}.heldIf(key == slow_);
    });
  }

  // Builds keys in the handler's format, so the requests can be compared directly with the order
  // numbers shown.
  std::vector<std::string> asked() const {
    std::vector<std::string> keys;
    for (const auto& request : requestsTo("user/getRebateList")) {
      keys.push_back(queryOf(request, "type") + "-" + queryOf(request, "month") + "-" + queryOf(request, "page"));
    }
    return keys;
  }

  // Reads the screen's records instead of its cells, so rows scrolled out of view count too.
  static std::vector<std::string> orders(const RebateViewController& screen) {
    std::vector<std::string> shown;
    for (const auto& record : screen.rebateArray()) shown.push_back(kit::field(record, "order_sn"));
    return shown;
  }

  // A request without an id yields "-", so a missing field shows up as a mismatch instead of
  // vanishing from the list.
  std::vector<std::string> sentIds() const {
    std::vector<std::string> ids;
    for (const auto& request : requestsTo("user/rebate")) ids.push_back(request.formValue("id").value_or("-"));
    return ids;
  }

  // Pumps first so that pending interface work is done before the lookup. The result is null when
  // the table has no such cell or it is of another class.
  std::shared_ptr<RebateTableViewCell> row(RebateViewController& screen, long index) {
    driver_.pump();
    return std::dynamic_pointer_cast<RebateTableViewCell>(
        screen.rebateTableView()->cellForRowAtIndexPath(kit::IndexPath::forRow(index, 0)));
  }

  // A failed ASSERT here leaves only this helper; the calling test goes on, already marked as
  // failed.
  void switchSegment(RebateViewController& screen, std::size_t index) {
    ::test::WidgetDriver widgets(driver_);
    ASSERT_TRUE(widgets.tapSegment(screen.navSegmentedController(), index));
  }

  std::string failing_;
  std::string refused_;
  std::string slow_;
};

using Texts = std::vector<std::string>;

TEST_F(RebateViewControllerTest, TheFirstPageAsksForAnyMonthNotYetRebatedWithoutTheOverlay) {
  answerPages();
  auto screen = open<RebateViewController>();
  EXPECT_EQ(screen->title(), "下级返利");
  EXPECT_EQ(asked(), (Texts{"0--1"}));
  EXPECT_EQ(screen->dateLabel()->text(), "请选择日期");
  EXPECT_TRUE(driver_.isShown("订单号：0--1"));
  EXPECT_TRUE(driver_.isShown("返利对象：张三"));
  EXPECT_TRUE(driver_.isShown("返利金额：12.50"));
  EXPECT_TRUE(driver_.isShown("下单时间：2016-11-02"));
  // No value means that no progress overlay appeared during the pull-down refresh.
  EXPECT_EQ(progressWhile([&] { kit::RefreshHeader::of(*screen->rebateTableView())->beginRefreshing(); }),
            std::nullopt);
}

TEST_F(RebateViewControllerTest, TheSegmentAndThePickedMonthChooseWhatIsAsked) {
  answerPages();
  auto screen = open<RebateViewController>();
  switchSegment(*screen, 1);
  settle();
  pickMonth(screen->dateButton(), 2016, 3);
  settle();
  EXPECT_EQ(screen->dateLabel()->text(), "3月/2016");
  pickMonth(screen->dateButton(), 2016, 11);
  settle();
  switchSegment(*screen, 0);
  settle();
  // Each choice asks for page 1 again and keeps the other choice: November picked under segment 1
  // is still sent after the switch back to segment 0. Months go out without a leading zero.
  EXPECT_EQ(asked(), (Texts{"0--1", "1--1", "1-2016-3-1", "1-2016-11-1", "0-2016-11-1"}));
  EXPECT_EQ(orders(*screen), (Texts{"0-2016-11-1"}));
}

// The flag comes once as a boolean and once as the text "0", and both must be understood. Both
// buttons carry the same title, so only the colour tells a rebated record from an open one.
TEST_F(RebateViewControllerTest, EachButtonFollowsItsOwnRecord) {
  reply("GET", "user/getRebateList", page({rebate(1, "A", true), rebate(2, "B", "0")}));
  auto screen = open<RebateViewController>();
  auto done = row(*screen, 0);
  auto open = row(*screen, 1);
  EXPECT_EQ(done->rebateButton()->backgroundColor(), RebateTableViewCell::kDoneColor);
  EXPECT_EQ(open->rebateButton()->backgroundColor(), kit::Color::rgb(40, 151, 237));
  EXPECT_EQ(done->rebateButton()->currentTitle(), "返利");
  ASSERT_TRUE(driver_.tap(done->rebateButton()));
  settle();
  EXPECT_TRUE(sentIds().empty()) << "a rebated record's button does nothing";
  ASSERT_TRUE(driver_.tap(open->rebateButton()));
  settle();
  EXPECT_EQ(sentIds(), (Texts{"2"}));
}

TEST_F(RebateViewControllerTest, TheIdIsSentAsAWholeNumber) {
  struct Case {
    kit::Json id;
    const char* sent;
  };
  // Number and text give the same form value, and a null id is sent as 0 instead of being left
  // out.
  const Case cases[] = {{25, "25"}, {"25", "25"}, {kit::Json(), "0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id.dump());
    // The server keeps its requests across cases, so without this the ids of earlier cases would
    // be counted again.
    server_.clearRequests();
    reply("GET", "user/getRebateList", page(kit::Json::array({rebate(c.id, "A", false)})));
    auto screen = open<RebateViewController>();
    ASSERT_TRUE(driver_.tap(row(*screen, 0)->rebateButton()));
    settle();
    EXPECT_EQ(sentIds(), (Texts{c.sent}));
    driver_.pressAlertButton("OK");
  }
}

TEST_F(RebateViewControllerTest, ADoneRebateSaysSoAndReloadsPageOne) {
  answerPages();
  auto screen = open<RebateViewController>();
  // Pulling up appends page 2, which gives the test a row that the later reload of page 1 must
  // remove.
  kit::RefreshFooter::of(*screen->rebateTableView())->beginRefreshing();
  settle();
  EXPECT_EQ(orders(*screen), (Texts{"0--1", "0--2"}));
  ASSERT_TRUE(driver_.tap(row(*screen, 1)->rebateButton()));
  settle();
  EXPECT_EQ(shownAlert(), std::make_pair(std::string(""), std::string("返利成功！")));
  EXPECT_EQ(driver_.alert()->buttonTitles(), (Texts{"OK"}));
  EXPECT_EQ(asked(), (Texts{"0--1", "0--2", "0--1"}));
  EXPECT_EQ(orders(*screen), (Texts{"0--1"}));
}

// The two misses are reported differently: a refusal raises an alert, a failed request shows a
// passing message. Neither reloads the list, so the request count stays at one.
TEST_F(RebateViewControllerTest, ARefusedRebateShowsTheServersMessageAndKeepsTheRows) {
  answerPages();
  auto screen = open<RebateViewController>();
  reply("POST", "user/rebate", refused("余额不足"));
  ASSERT_TRUE(driver_.tap(row(*screen, 0)->rebateButton()));
  settle();
  EXPECT_EQ(shownAlert(), std::make_pair(std::string(""), std::string("余额不足")));
  EXPECT_EQ(asked().size(), 1u);
  driver_.pressAlertButton("OK");

  reply("POST", "user/rebate", failing());
  ASSERT_TRUE(driver_.tap(row(*screen, 0)->rebateButton()));
  settle();
  EXPECT_EQ(lastMessage(), "网络出错了");
  EXPECT_EQ(asked().size(), 1u);
  EXPECT_EQ(orders(*screen), (Texts{"0--1"}));
}

// The lock belongs to the screen and not to a row: while the rebate for id 1 is under way, a tap
// on the row of id 2 is ignored as well.
TEST_F(RebateViewControllerTest, NoRowSendsARebateWhileAnotherIsOnItsWay) {
  reply("GET", "user/getRebateList", page({rebate(1, "A", false), rebate(2, "B", false)}));
  auto screen = open<RebateViewController>();
  replyHeld("POST", "user/rebate", {{"done", true}});
  tapTwiceWhileTheReplyIsHeld(
      "user/rebate", [&] { ASSERT_TRUE(driver_.tap(row(*screen, 0)->rebateButton())); },
      [&] {
        ASSERT_TRUE(driver_.tap(row(*screen, 0)->rebateButton()));
        ASSERT_TRUE(driver_.tap(row(*screen, 1)->rebateButton()));
      });
  releaseHeldAndSettle();
  EXPECT_EQ(sentIds(), (Texts{"1"}));
}

TEST_F(RebateViewControllerTest, ASegmentSwitchDuringAPageOneLoadEndsWithTheNewSegmentsRows) {
  answerPages();
  slow_ = "0--1";
  // The screen is pushed by hand because open() returns with the first page already loaded, while
  // here that page must still be held back.
  auto screen = std::make_shared<RebateViewController>();
  navigation_ = std::make_shared<kit::NavigationController>(std::make_shared<BaseViewController>());
  driver_.show(navigation_);
  navigation_->pushViewController(screen, false);
  driver_.pump();
  // Makes sure the first request has reached the server, so that the switch really happens during
  // the load.
  ASSERT_TRUE(server_.waitForRequests(1));
  switchSegment(*screen, 1);
  // One reply is still held, so waiting for everything to finish would not work here.
  settleAllBut(1);
  releaseHeldAndSettle();  // the first segment's page arrives last
  EXPECT_EQ(asked(), (Texts{"0--1", "1--1"}));
  EXPECT_EQ(orders(*screen), (Texts{"1--1"}));
  // The dropped reply must not leave the header spinning.
  EXPECT_FALSE(kit::RefreshHeader::of(*screen->rebateTableView())->isRefreshing());
}

// A first page missed after a new choice empties the list, whether refused or failed, because the
// old rows belong to another segment or month. A later page missed under the same choice leaves
// the rows alone.
TEST_F(RebateViewControllerTest, ANewChoiceWhoseFirstPageIsMissedEmptiesTheList) {
  answerPages();
  auto screen = open<RebateViewController>();
  refused_ = "1--1";
  switchSegment(*screen, 1);
  settle();
  EXPECT_EQ(lastMessage(), "没有记录");
  EXPECT_TRUE(orders(*screen).empty());

  refused_.clear();
  switchSegment(*screen, 0);
  settle();
  failing_ = "0-2016-12-1";
  pickMonth(screen->dateButton(), 2016, 12);
  settle();
  EXPECT_EQ(lastMessage(), "网络出错了");
  EXPECT_TRUE(orders(*screen).empty());

  failing_.clear();
  // Only page 2 fails now, so the refresh of page 1 fills the list before the pull-up misses.
  failing_ = "0-2016-12-2";
  kit::RefreshHeader::of(*screen->rebateTableView())->beginRefreshing();
  settle();
  kit::RefreshFooter::of(*screen->rebateTableView())->beginRefreshing();
  settle();
  EXPECT_EQ(orders(*screen), (Texts{"0-2016-12-1"})) << "a failed later page keeps the rows";
}

}  // namespace
}  // namespace lz::test
