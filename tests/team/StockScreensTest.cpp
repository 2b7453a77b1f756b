/*
 * Checks the screens that show stock figures: the user's own counters, the card in a list row, and
 * the paged lists of subordinates' stock. Replies are registered on the test server before a
 * screen opens, since opening sends the first request. One table of raw counter values serves both
 * the own-stock screen and the list card, which keeps their number reading in step. For the lists,
 * the server builds record names from the requested page number, so the names on screen tell which
 * pages were loaded and in what order. The paging test relies on this to follow a list through a
 * failure, a refusal, a retry and a reload.
 */
#include "team/InventoryViewController.h"
#include "team/StockTableViewCell.h"
#include "team/SubordinateStockViewController.h"

#include "TeamScreenTest.h"
#include "app/records/SessionStore.h"

#include <vector>

namespace lz::test {
namespace {

struct StockCounterCase {
  kit::Json value;
  const char* shown;
};

// A counter as the server may send it, and what shows.
const std::vector<StockCounterCase>& stockCounterCases() {
  // Numbers and numeric strings read alike, a fraction is cut rather than rounded (4.7 gives "4",
  // not "5"), and null or an object counts as zero. The table is static because callers receive a
  // reference to it.
  static const std::vector<StockCounterCase> cases = {
      {12, "12"}, {"12", "12"}, {-3, "-3"}, {4.7, "4"}, {kit::Json(), "0"}, {kit::Json::object(), "0"},
  };
  return cases;
}

// The middle counter is deliberately a string while the others are numbers. With base 1 the record
// holds 1, "2" and 3.
kit::Json stockRecord(const std::string& name, int base) {
  return {{"cid_name", name}, {"codeStock", base}, {"retailStock", std::to_string(base + 1)}, {"lastStock", base + 2}};
}

class StockScreensTest : public TeamScreenTest {
 protected:
  void SetUp() override {
    TeamScreenTest::SetUp();
    SessionStore::shared().setUserId(kit::Json(88));
  }

  // Every stock page of `path` answers records "<page>a" and "<page>b".
  void answerStockPages(const std::string& path) {
    server_.handle("GET", apiPrefix_ + path, [](const TestServer::Request& request) {
      // The page is read from each request as it arrives, so one handler answers the whole list:
      // page 2 yields "2a" and "2b". A request without a page would yield "?a", which no expected
      // list contains.
      const std::string number = request.queryValue("page").value_or("?");
      const kit::Json body = page({stockRecord(number + "a", 1), stockRecord(number + "b", 2)});
      return TestServer::Reply{200, "application/json", body.dump()};
    });
  }

  static std::vector<std::string> names(const SubordinateStockViewController& screen) {
    std::vector<std::string> shown;
    for (const auto& record : screen.stockArray()) shown.push_back(kit::field(record, "cid_name"));
    return shown;
  }
};

using Names = std::vector<std::string>;

TEST_F(StockScreensTest, TheOwnCountersReadAsWholeNumbers) {
  for (const auto& c : stockCounterCases()) {
    SCOPED_TRACE(c.value.dump());
    // lastStock is left out on purpose, to show that an absent counter reads "0" just as a null
    // one does.
    reply("GET", "user/stock", done({{"codeStock", c.value}, {"retailStock", 7}}));
    auto screen = open<InventoryViewController>();
    EXPECT_EQ(screen->stockCard().qrCodeCountLabel->text(), c.shown);
    EXPECT_EQ(screen->stockCard().saleCountLabel->text(), "7");
    EXPECT_EQ(screen->stockCard().lastCountLabel->text(), "0") << "a missing counter";
  }
}

TEST_F(StockScreensTest, TheOwnCountersLoadOnceWithTheOverlayAndKeepTheirValuesOnARefusal) {
  reply("GET", "user/stock", refused("请先登录"));
  auto screen = open<InventoryViewController>();
  EXPECT_EQ(screen->title(), "查看库存");
  EXPECT_EQ(lastMessage(), "请先登录");
  EXPECT_EQ(screen->stockCard().qrCodeCountLabel->text(), "0");
  // Counted before the explicit loadData() below, so the single request is the one sent by opening
  // the screen.
  EXPECT_EQ(requestsTo("user/stock").size(), 1u);
  const auto progress = progressWhile([&] { screen->loadData(); });
  EXPECT_EQ(progress, "加载中...");
}

TEST_F(StockScreensTest, AStockCardShowsItsNameAndCounters) {
  for (const auto& c : stockCounterCases()) {
    // A fresh cell for each value keeps a label left from the previous case from hiding a failure.
    StockTableViewCell cell;
    cell.configureForCell({{"cid_name", "王五"}, {"codeStock", c.value}, {"retailStock", "3"}});
    EXPECT_EQ(cell.stockCard().mineLabel->text(), "王五");
    EXPECT_EQ(cell.stockCard().qrCodeCountLabel->text(), c.shown) << c.value.dump();
    EXPECT_EQ(cell.stockCard().saleCountLabel->text(), "3");
    EXPECT_EQ(cell.stockCard().lastCountLabel->text(), "0");
  }
  StockTableViewCell unnamed;
  unnamed.configureForCell(kit::Json::object());
  EXPECT_EQ(unnamed.stockCard().mineLabel->text(), "");
}

TEST_F(StockScreensTest, EachRowOfTheFiguresScreenOpensItsOwnStockList) {
  struct Case {
    const char* row;
    bool isParent;
    const char* title;
    const char* path;
  };
  // The row tapped decides isParent, and with it the title and the path: the direct row goes to
  // the parentUser path, the other row to the stockUser path.
  const Case cases[] = {
      {"我的直属下级", true, "我的直属下级库存", "user/parentUserStockForPage"},
      {"其他进货下级", false, "其他进货下级库存", "user/stockUserStockForPage"},
  };
  reply("GET", "user/stock", done({{"codeStock", 1}}));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    answerStockPages(c.path);
    open<InventoryViewController>();
    ASSERT_TRUE(driver_.tap(c.row));
    settle();
    auto list = driver_.topScreenAs<SubordinateStockViewController>();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->isParent(), c.isParent);
    EXPECT_EQ(list->title(), c.title);
    auto asked = requestsTo(c.path);
    ASSERT_EQ(asked.size(), 1u);
    // The session holds the id as the number 88, while the query carries it as text.
    EXPECT_EQ(queryOf(asked[0], "user_id"), "88");
    EXPECT_EQ(queryOf(asked[0], "page"), "1");
    EXPECT_EQ(names(*list), (Names{"1a", "1b"}));
    EXPECT_TRUE(driver_.isShown("1a"));
  }
}

TEST_F(StockScreensTest, PageOneReplacesLaterPagesAppendAndAFailedPageIsAskedAgain) {
  answerStockPages("user/parentUserStockForPage");
  auto list = std::make_shared<SubordinateStockViewController>();
  // Set before opening, because the first page is requested on opening and the flag selects the
  // path.
  list->setIsParent(true);
  open(list);
  auto footer = kit::RefreshFooter::of(*list->stockTableView());
  footer->beginRefreshing();
  settle();
  EXPECT_EQ(names(*list), (Names{"1a", "1b", "2a", "2b"}));

  reply("GET", "user/parentUserStockForPage", failing());
  footer->beginRefreshing();
  settle();
  EXPECT_EQ(lastMessage(), "网络出错了");
  EXPECT_FALSE(footer->isRefreshing()) << "the list can be pulled again";
  // The page counter names the last page that loaded. It stays at 2 after the failure, so the next
  // pull asks for page 3 again instead of skipping it.
  EXPECT_EQ(list->list().page(), 2);

  reply("GET", "user/parentUserStockForPage", refused("没有了"));
  footer->beginRefreshing();
  settle();
  // A refusal, unlike a transport failure, shows the server's own text, but it too leaves the rows
  // as they were.
  EXPECT_EQ(lastMessage(), "没有了");
  EXPECT_EQ(names(*list), (Names{"1a", "1b", "2a", "2b"}));

  answerStockPages("user/parentUserStockForPage");
  footer->beginRefreshing();
  settle();
  std::vector<std::string> pages;
  for (const auto& request : requestsTo("user/parentUserStockForPage")) pages.push_back(queryOf(request, "page"));
  // Page 1 comes from opening and 2 from the first pull. Page 3 is asked three times: once
  // failing, once refused and once answered.
  EXPECT_EQ(pages, (Names{"1", "2", "3", "3", "3"}));

  // Six names are loaded by now. Pulling the header asks for page one again, whose two records
  // replace them all.
  kit::RefreshHeader::of(*list->stockTableView())->beginRefreshing();
  settle();
  EXPECT_EQ(names(*list), (Names{"1a", "1b"}));
}

TEST_F(StockScreensTest, AnEmptyOrMissingPageOneShowsNoRows) {
  // The three bodies are a page with an empty array, a result without any list, and a result that
  // is a string instead of an object.
  for (const kit::Json& body : {page(kit::Json::array()), done(kit::Json::object()), done("?")}) {
    SCOPED_TRACE(body.dump());
    reply("GET", "user/stockUserStockForPage", body);
    auto list = open<SubordinateStockViewController>();
    EXPECT_TRUE(list->stockArray().empty());
    EXPECT_EQ(list->stockTableView()->numberOfRowsInSection(0), 0);
  }
}

}  // namespace
}  // namespace lz::test
