/*
 * Checks the monthly results report: which month is asked for, how the figures are laid out in
 * rows, and what stays on screen when a load is refused, fails or is overtaken. The scripted
 * server puts the asked month into the income figure, so the income row tells whose reply is
 * shown. Tests pick months through the month row or call the screen directly, settle, then compare
 * the recorded months with the rows. Today is fixed at 2016-03-15, which decides the month of the
 * first load.
 */
#include "team/ResultsVC.h"

#include "TeamScreenTest.h"
#include "kit/foundation/RunLoop.h"
#include "orders/MyChildOrderViewController.h"

#include <vector>

namespace lz::test {
namespace {

class ResultsVCTest : public TeamScreenTest {
 protected:
  void SetUp() override {
    TeamScreenTest::SetUp();
    setToday("2016-03-15");
  }

  // Mixes text and numbers, and leaves out several figures on purpose: the rows for those must
  // appear with an empty value.
  static kit::Json report(const char* income) {
    return done({{"totalIncomeMoney", income},
                 {"totalSpendMoney", "30.5"},
                 {"totalParentChildCount", 7},
                 {"totalParentChildMoney", "88"},
                 {"totalSaleMoney", 12}});
  }

  // Every month answers its own income "<month>", except those scripted otherwise.
  void answerMonths() {
    server_.handle("GET", apiPrefix_ + "performanceReport", [this](const TestServer::Request& request) {
      const std::string month = queryOf(request, "month");
      // Set before a pick, these strings decide the fate of one month's reply. They must match the
      // month as it is sent, "2016-1" and not "2016-01".
      if (month == failingMonth_) return failing();
      if (month == refusedMonth_) return TestServer::Reply{200, "application/json", refused("无数据").dump()};
      return TestServer::Reply{200, "application/json", report(month.c_str()).dump()}.heldIf(month == slowMonth_);
    });
  }

  std::vector<std::string> askedMonths() const {
    std::vector<std::string> months;
    for (const auto& request : requestsTo("performanceReport")) months.push_back(queryOf(request, "month"));
    return months;
  }

  // "title=value" of each row below the month, and the month row's title first.
  static std::vector<std::string> shownRows(ResultsVC& screen) {
    // Asks the screen for each cell instead of reading the visible ones, so the result does not
    // depend on scrolling.
    std::vector<std::string> rows;
    auto table = screen.resultTableView();
    for (long section = 0; section < table->numberOfSections(); ++section) {
      for (long row = 0; row < table->numberOfRowsInSection(section); ++row) {
        auto cell = screen.tableViewCellForRowAtIndexPath(*table, kit::IndexPath::forRow(row, section));
        rows.push_back(cell->textLabel()->text() + "=" + cell->detailTextLabel()->text());
      }
    }
    return rows;
  }

  // The month is the first row of the first section, and tapping it opens the picker.
  std::shared_ptr<kit::View> monthRow(ResultsVC& screen) {
    driver_.pump();
    return screen.resultTableView()->cellForRowAtIndexPath(kit::IndexPath::forRow(0, 0));
  }

  std::string failingMonth_;
  std::string refusedMonth_;
  std::string slowMonth_;
};

using Rows = std::vector<std::string>;

TEST_F(ResultsVCTest, TheFirstLoadAsksForThisMonthWithTwoDigitsAndShowsTheFiguresAsSent) {
  answerMonths();
  auto screen = open<ResultsVC>();
  EXPECT_EQ(screen->title(), "业绩报表");
  // The first load pads the month, "2016-03", while a picked month goes out unpadded, "2016-3".
  // The server therefore sees two spellings of March.
  EXPECT_EQ(askedMonths(), (Rows{"2016-03"}));
  // Figures appear as they were sent, with no added decimals or currency sign: "30.5" stays so and
  // the number 7 becomes "7".
  EXPECT_EQ(shownRows(*screen), (Rows{"3月/2016=", "总收入=2016-03", "总支出=30.5", "充值金额=", "奖金金额=",
                                      "提现金额=", "发展下线=7", "下级订单金额=88", "我的订单金额=",
                                      "我的零售金额=12"}));
  EXPECT_EQ(progressWhile([&] { screen->loadDataMonth("2016-03"); }), "加载中...");
}

TEST_F(ResultsVCTest, APickIsSentWithoutLeadingZerosAndARefusalShowsEmptyValuesUnderIt) {
  answerMonths();
  auto screen = open<ResultsVC>();
  pickMonth(monthRow(*screen), 2016, 3);
  settle();
  refusedMonth_ = "2015-11";
  pickMonth(monthRow(*screen), 2015, 11);
  settle();
  EXPECT_EQ(askedMonths(), (Rows{"2016-03", "2016-3", "2015-11"}));
  // A refusal counts as an answer: the month row moves on to November and the values go blank,
  // without any message.
  EXPECT_TRUE(driver_.messages().empty());
  EXPECT_EQ(shownRows(*screen), (Rows{"11月/2015=", "总收入=", "总支出=", "充值金额=", "奖金金额=", "提现金额=",
                                      "发展下线=", "下级订单金额=", "我的订单金额=", "我的零售金额="}));
}

// Unlike a refusal, a failed request brings nothing to show for the new month, so the pick is
// undone and the label still matches the figures below it.
TEST_F(ResultsVCTest, AFailedLoadAfterAPickKeepsTheMonthWhoseFiguresAreShown) {
  answerMonths();
  auto screen = open<ResultsVC>();
  failingMonth_ = "2016-1";
  pickMonth(monthRow(*screen), 2016, 1);
  settle();
  EXPECT_TRUE(driver_.messages().empty());
  EXPECT_TRUE(screen->selectedPickerModel().isSame(PickerYearMonthModel(2016, 3, true)));
  EXPECT_EQ(shownRows(*screen)[0], "3月/2016=");
  EXPECT_EQ(shownRows(*screen)[1], "总收入=2016-03");

  ASSERT_TRUE(driver_.tap(monthRow(*screen)));
  EXPECT_EQ(shownPicker()->timeSelectedLabel()->text(), "2016年3月") << "the picker opens on the shown month";
}

TEST_F(ResultsVCTest, AReplyForAMonthNoLongerAskedLastIsDropped) {
  answerMonths();
  auto screen = open<ResultsVC>();
  slowMonth_ = "2016-2";
  pickMonth(monthRow(*screen), 2016, 2);
  // The first load is counted too, so the request for February is the second.
  ASSERT_TRUE(server_.waitForRequests(2));
  screen->selectedPickerYearMonthModel(PickerYearMonthModel(2016, 1, true));  // the overlay covers the row
  settleAllBut(1);
  releaseHeldAndSettle();  // the reply for February arrives last
  // January was asked last, so its figures must stand even though February's reply arrives after
  // them.
  EXPECT_EQ(shownRows(*screen)[0], "1月/2016=");
  EXPECT_EQ(shownRows(*screen)[1], "总收入=2016-1");
}

TEST_F(ResultsVCTest, TheSubordinatesOrderAmountOpensTheirOrdersOnTheFirstTab) {
  answerMonths();
  open<ResultsVC>();
  ASSERT_TRUE(driver_.tap("总收入"));
  EXPECT_FALSE(driver_.topScreenAs<MyChildOrderViewController>()) << "other rows do nothing";
  ASSERT_TRUE(driver_.tap("下级订单金额"));
  auto orders = driver_.topScreenAs<MyChildOrderViewController>();
  ASSERT_TRUE(orders);
  EXPECT_EQ(orders->title(), "我的下级订单");
  // An empty status and index 0 together are the first tab of the orders screen.
  EXPECT_EQ(orders->status(), "");
  EXPECT_EQ(orders->selectCount(), 0);
  ASSERT_TRUE(driver_.tapBack());
  EXPECT_TRUE(driver_.topScreenAs<ResultsVC>());
}

// With no report yet the table has no sections at all, in contrast to a refused pick, which keeps
// the rows and blanks their values.
TEST_F(ResultsVCTest, NoRowsUntilTheFirstReply) {
  reply("GET", "performanceReport", failing());
  auto screen = open<ResultsVC>();
  EXPECT_FALSE(screen->list());
  EXPECT_EQ(screen->resultTableView()->numberOfSections(), 0);
}

}  // namespace
}  // namespace lz::test
