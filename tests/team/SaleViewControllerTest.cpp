/*
 * Tests the retail sale screen, which has two segments: a goods list where quantities are counted
 * and submitted, and a log of past sales paged by month. Goods are scripted in the setup, while
 * the log is answered by a handler that names each record after its month and page, so rows can be
 * traced to requests. Tests tap the plus buttons or switch to the log, settle, then compare the
 * recorded form values and queries with the rows. The log's failing, refused and slow keys are
 * read as each request arrives.
 */
#include "team/SaleViewController.h"

#include "TeamScreenTest.h"
#include "kit/foundation/RunLoop.h"
#include "kit/ui/SegmentedControl.h"
#include "support/WidgetDriver.h"
#include "team/SaleGoodsTableViewCell.h"
#include "team/SaleLogTableViewCell.h"

#include <algorithm>
#include <vector>

namespace lz::test {
namespace {

// The id is raw JSON because the setup sends it both as a number and as text.
kit::Json saleGoods(kit::Json id, const char* name) {
  return {{"id", std::move(id)}, {"name", name}, {"goods_img", ""}};
}

// The name sits inside a nested goods object, while the count and time are on the record itself.
kit::Json saleLog(const std::string& name, kit::Json number) {
  return {{"goods", {{"name", name}, {"goods_images", ""}}}, {"number", std::move(number)},
          {"created_at", "2017-03-02 10:00:00"}};
}

class SaleViewControllerTest : public TeamScreenTest {
 protected:
  void SetUp() override {
    TeamScreenTest::SetUp();
    setToday("2017-05-20");
    // Loaded as the screen opens, so a different list must be scripted before opening or before a
    // refresh.
    reply("GET", "retailLog/getGoodsList",
          done({saleGoods(12, "甲"), saleGoods("15", "乙"), saleGoods(20, "丙")}));
  }

  std::shared_ptr<SaleViewController> openSale() { return open<SaleViewController>(); }

  // The goods row showing `name`.
  std::shared_ptr<SaleGoodsTableViewCell> goodsRow(SaleViewController& screen, const std::string& name) {
    // Searches only the cells on screen and returns null when none matches. Callers use the result
    // directly, so the goods they name must be visible.
    driver_.pump();
    for (const auto& cell : screen.goodsTableView()->visibleCells()) {
      auto row = std::dynamic_pointer_cast<SaleGoodsTableViewCell>(cell);
      if (row && row->goodsLabel()->text() == name) return row;
    }
    return nullptr;
  }

  void tapPlus(SaleViewController& screen, const std::string& name, int times) {
    // The row is looked up again for each tap, so a cell replaced between two taps does no harm.
    for (int i = 0; i < times; ++i) ASSERT_TRUE(driver_.tap(goodsRow(screen, name)->addButton()));
  }

  std::vector<std::string> quantities(SaleViewController& screen) {
    std::vector<std::string> shown;
    for (const char* name : {"甲", "乙", "丙"}) shown.push_back(goodsRow(screen, name)->quantityLabel()->text());
    return shown;
  }

  std::vector<std::string> sentGoods() const {
    std::vector<std::string> sent;
    // A request without the goods field is recorded as "-", which keeps it apart from one that
    // sent an empty text.
    for (const auto& request : requestsTo("retailLog/record")) sent.push_back(request.formValue("goods_str").value_or("-"));
    return sent;
  }

  // Settles after the switch, because switching to the log starts a load of page 1.
  void showLog(SaleViewController& screen) {
    ::test::WidgetDriver widgets(driver_);
    ASSERT_TRUE(widgets.tapSegment(screen.navSegmentedController(), 1));
    settle();
  }

  // month-page of every log request, in order.
  std::vector<std::string> askedLogs() const {
    std::vector<std::string> asked;
    for (const auto& request : requestsTo("retailLog/log")) {
      asked.push_back(queryOf(request, "month") + "/" + queryOf(request, "page"));
    }
    return asked;
  }

  std::vector<std::string> logNames(SaleViewController& screen) const {
    std::vector<std::string> names;
    // Two lookups are needed, first the goods object and then its name.
    for (const auto& record : screen.saleLogsArray()) names.push_back(kit::field(kit::field(record, "goods"), "name"));
    return names;
  }

  // Every log page answers one record "<month>/<page>", except those scripted otherwise.
  void answerLogPages() {
    server_.handle("GET", apiPrefix_ + "retailLog/log", [this](const TestServer::Request& request) {
      // Without a month the first page is "/1"; for March 2017 it is "2017-3/1". The slash is in
      // every key, so a script left empty matches nothing.
      const std::string key = queryOf(request, "month") + "/" + queryOf(request, "page");
      if (key == failingLog_) return failing();
      if (key == refusedLog_) return TestServer::Reply{200, "application/json", refused("没有记录").dump()};
      return TestServer::Reply{200, "application/json", page(kit::Json::array({saleLog(key, "5")})).dump()}.heldIf(key == slowLog_);
    });
  }

  std::string failingLog_;
  std::string refusedLog_;
  std::string slowLog_;
};

using Texts = std::vector<std::string>;

TEST_F(SaleViewControllerTest, TheGoodsLoadAsTheScreenOpensWithEveryQuantityAtZero) {
  auto screen = openSale();
  EXPECT_EQ(screen->title(), "终端销售");
  EXPECT_EQ(requestsTo("retailLog/getGoodsList").size(), 1u);
  EXPECT_EQ(quantities(*screen), (Texts{"0", "0", "0"}));
  EXPECT_FALSE(kit::RefreshHeader::of(*screen->goodsTableView())->isRefreshing());
  EXPECT_TRUE(screen->headView()->isHidden());
  EXPECT_TRUE(screen->saleLogTableView()->isHidden());
}

TEST_F(SaleViewControllerTest, CountedGoodsAreSentInListOrderAndMinusStopsAtZero) {
  auto screen = openSale();
  tapPlus(*screen, "甲", 3);
  tapPlus(*screen, "丙", 1);
  // The quantity is already zero here, so the tap must neither go below it nor make the goods part
  // of the sale.
  ASSERT_TRUE(driver_.tap(goodsRow(*screen, "乙")->minButton()));
  EXPECT_EQ(quantities(*screen), (Texts{"3", "0", "1"}));

  reply("POST", "retailLog/record", {{"done", true}});
  ASSERT_TRUE(driver_.tap("提交"));
  settle();
  // Each counted item is written as id, dash, quantity and comma, the last one included. Three of
  // id 12 and one of id 20 give "12-3,20-1,", and id 15 is skipped because its quantity is zero.
  EXPECT_EQ(sentGoods(), (Texts{"12-3,20-1,"}));
}

TEST_F(SaleViewControllerTest, ASaleShowsSuccessReloadsTheGoodsAndZeroesEveryQuantity) {
  auto screen = openSale();
  tapPlus(*screen, "乙", 2);
  reply("POST", "retailLog/record", {{"done", true}});
  // The overlay text has to be caught while the request runs, since the success message follows
  // once it is answered.
  const auto progress = progressWhile([&] { ASSERT_TRUE(driver_.tap("提交")); });
  EXPECT_EQ(progress, "提交中...");
  settle();
  EXPECT_EQ(lastMessage(), "提交成功！");
  // One load came from opening the screen and the second from the accepted sale.
  EXPECT_EQ(requestsTo("retailLog/getGoodsList").size(), 2u);
  EXPECT_EQ(quantities(*screen), (Texts{"0", "0", "0"}));
}

TEST_F(SaleViewControllerTest, ARefusedOrFailedSaleKeepsTheQuantities) {
  struct Case {
    const char* name;
    TestServer::Reply answer;
    const char* message;
  };
  const Case cases[] = {
      {"refused", {200, "application/json", refused("库存不足").dump()}, "库存不足"},
      {"failed", failing(), "网络出错了"},
  };
  // Both cases share one screen, so the single counted item must survive the refusal and then the
  // failure, and the count of goods loads stays at one throughout.
  auto screen = openSale();
  tapPlus(*screen, "甲", 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    reply("POST", "retailLog/record", c.answer);
    ASSERT_TRUE(driver_.tap("提交"));
    settle();
    EXPECT_EQ(lastMessage(), c.message);
    EXPECT_EQ(quantities(*screen), (Texts{"1", "0", "0"}));
    EXPECT_EQ(requestsTo("retailLog/getGoodsList").size(), 1u);
    driver_.advance(5);
  }
}

TEST_F(SaleViewControllerTest, ASecondTapWhileASaleIsOnItsWaySendsNothing) {
  auto screen = openSale();
  tapPlus(*screen, "甲", 1);
  replyHeld("POST", "retailLog/record", {{"done", true}});
  // Only one record request may result from the two taps, since a second would book the same goods
  // twice.
  tapTwiceWhileTheReplyIsHeld("retailLog/record", [&] { ASSERT_TRUE(driver_.tap("提交")); });
  releaseHeldAndSettle();
  EXPECT_EQ(sentGoods(), (Texts{"12-1,"}));
  reply("POST", "retailLog/record", {{"done", true}});
  ASSERT_TRUE(driver_.tap("提交"));
  settle();
  EXPECT_EQ(sentGoods().size(), 2u) << "free again once answered";
}

// Plays a tap that arrives from a row drawn before the list shrank from three goods to one.
TEST_F(SaleViewControllerTest, ATapOfARowWhoseGoodsMovedAfterAReloadDoesNothing) {
  auto screen = openSale();
  auto row = goodsRow(*screen, "丙");
  reply("GET", "retailLog/getGoodsList", done(kit::Json::array({saleGoods(12, "甲")})));
  kit::RefreshHeader::of(*screen->goodsTableView())->beginRefreshing();
  settle();
  // Position 2 is now past the end of the list, so it must be ignored before anything is read
  // there.
  screen->editQuantity(SaleGoodsModel{"20", "", "丙", 0}, true, *row, 2);
  // Position 0 exists but holds id 12, not 20, so the position alone is not enough and the id must
  // match too.
  screen->editQuantity(SaleGoodsModel{"20", "", "丙", 0}, true, *row, 0);
  ASSERT_EQ(screen->goodsArray().size(), 1u);
  EXPECT_EQ(screen->goodsArray()[0].num, 0);
}

TEST_F(SaleViewControllerTest, TheFirstSwitchToTheLogAsksForAnyMonthAndShowsItsRows) {
  answerLogPages();
  auto screen = openSale();
  showLog(*screen);
  // The empty month means any month; the picker has not been used yet.
  EXPECT_EQ(askedLogs(), (Texts{"/1"}));
  EXPECT_FALSE(screen->headView()->isHidden());
  EXPECT_TRUE(screen->goodsTableView()->isHidden());
  EXPECT_TRUE(screen->saleButton()->isHidden());
  EXPECT_TRUE(driver_.isShown("/1"));
  EXPECT_TRUE(driver_.isShown("数量：5"));
  EXPECT_TRUE(driver_.isShown("2017-03-02 10:00:00"));

  ::test::WidgetDriver widgets(driver_);
  // Returning to the goods sends no log request, so the two switches together add just one.
  ASSERT_TRUE(widgets.tapSegment(screen->navSegmentedController(), 0));
  ASSERT_TRUE(widgets.tapSegment(screen->navSegmentedController(), 1));
  settle();
  EXPECT_EQ(askedLogs(), (Texts{"/1", "/1"})) << "each switch to the log asks for page 1 again";
}

TEST_F(SaleViewControllerTest, APickedMonthIsShownAndSentWithoutALeadingZero) {
  answerLogPages();
  auto screen = openSale();
  showLog(*screen);
  pickMonth(screen->dateButton(), 2017, 3);
  settle();
  EXPECT_EQ(screen->dateLabel()->text(), "3月/2017");
  // The pick starts again at page 1 and replaces the rows of the load without a month.
  EXPECT_EQ(askedLogs(), (Texts{"/1", "2017-3/1"}));
  EXPECT_EQ(logNames(*screen), (Texts{"2017-3/1"}));
  EXPECT_TRUE(screen->selectedPickerModel().isSame(PickerYearMonthModel(2017, 3, true)));
}

// A failed page must not move the page counter on. The next pull-up asks for page 2 again, where
// skipping to page 3 would leave a gap in the log.
TEST_F(SaleViewControllerTest, AFailedPullUpIsAskedAgainAndPagesAppend) {
  answerLogPages();
  auto screen = openSale();
  showLog(*screen);
  auto footer = kit::RefreshFooter::of(*screen->saleLogTableView());
  failingLog_ = "/2";
  footer->beginRefreshing();
  settle();
  EXPECT_EQ(lastMessage(), "网络出错了");
  EXPECT_FALSE(footer->isRefreshing());
  failingLog_.clear();
  footer->beginRefreshing();
  settle();
  EXPECT_EQ(askedLogs(), (Texts{"/1", "/2", "/2"}));
  EXPECT_EQ(logNames(*screen), (Texts{"/1", "/2"}));
}

TEST_F(SaleViewControllerTest, ALateReplyForTheOldMonthAfterAPickIsDropped) {
  answerLogPages();
  auto screen = openSale();
  showLog(*screen);
  // Set only after the first log page has arrived, so that the refresh is what gets held.
  slowLog_ = "/1";
  kit::RefreshHeader::of(*screen->saleLogTableView())->beginRefreshing();
  driver_.pump();
  // The three requests are the goods list, the first log page and the refresh now being held.
  ASSERT_TRUE(server_.waitForRequests(3));
  pickMonth(screen->dateButton(), 2017, 4);
  settleAllBut(1);
  releaseHeldAndSettle();  // the old month's page arrives last
  EXPECT_EQ(askedLogs(), (Texts{"/1", "/1", "2017-4/1"}));
  EXPECT_EQ(logNames(*screen), (Texts{"2017-4/1"}));
  // The refresh that was overtaken must still end its spinner.
  EXPECT_FALSE(kit::RefreshHeader::of(*screen->saleLogTableView())->isRefreshing());
}

TEST_F(SaleViewControllerTest, APickedMonthWhoseFirstPageIsRefusedEmptiesTheLog) {
  answerLogPages();
  auto screen = openSale();
  showLog(*screen);
  refusedLog_ = "2017-2/1";
  pickMonth(screen->dateButton(), 2017, 2);
  settle();
  EXPECT_EQ(lastMessage(), "没有记录");
  EXPECT_TRUE(screen->saleLogsArray().empty()) << "no rows of another month under the new label";

  refusedLog_.clear();
  // Failing the same month's first page again shows that the list stays empty and no earlier rows
  // come back.
  failingLog_ = "2017-2/1";
  kit::RefreshHeader::of(*screen->saleLogTableView())->beginRefreshing();
  settle();
  EXPECT_TRUE(screen->saleLogsArray().empty());
}

TEST_F(SaleViewControllerTest, ALogRowReadsItsCountAsAWholeNumber) {
  struct Case {
    kit::Json number;
    const char* shown;
  };
  // Text and numbers are both read as whole numbers, while null and an object count as 0.
  const Case cases[] = {{"5", "数量：5"}, {7, "数量：7"}, {kit::Json(), "数量：0"}, {kit::Json::object(), "数量：0"}};
  for (const auto& c : cases) {
    // The cell is built directly, without a screen or server, and anew for each case so that no
    // text is left over from the previous one.
    SaleLogTableViewCell cell;
    cell.configureForCell(saleLog("甲", c.number));
    EXPECT_EQ(cell.goodsCountLabel()->text(), c.shown) << c.number.dump();
  }
}

}  // namespace
}  // namespace lz::test
