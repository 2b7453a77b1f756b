/*
 * Drives the balance log screen against a scripted server and checks which pages it asks for and
 * which rows it keeps. The server names its rows after the request they answer, so a row list
 * shows at once which kind, month and page it came from. Tests pick one request key to fail, be
 * refused, wait or be empty, then pull the table or change the filter and compare asked() with
 * rows(). A last test, without a screen, covers the mapping of a log record.
 */
#include "PaymentScreenTest.h"
#include "kit/foundation/Clock.h"
#include "kit/foundation/Dates.h"
#include "kit/foundation/RunLoop.h"
#include "kit/ui/DatePicker.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"
#include "payment/BalanceDetailListTableViewCell.h"
#include "payment/MyBalanceDetailViewController.h"
#include "payment/records/BalanceDetailMadel.h"

#include <string>
#include <vector>

namespace lz::test {
namespace {

using LogRows = std::vector<std::string>;

class BalanceLogTest : public PaymentScreenTest {
 protected:
  // Every page answers two movements named "<type>-<month>-<page>-a" and "...-b", except the
  // pages scripted to fail, be refused, wait until released (slow_) or be empty.
  void SetUp() override {
    PaymentScreenTest::SetUp();
    server_.handle("GET", apiPrefix_ + "balanceList", [this](const TestServer::Request& request) {
      // A parameter that is not sent shows as "?". The first load gives "0--1": kind 0, a month
      // sent without text, page 1.
      const std::string key = request.queryValue("type").value_or("?") + "-" + request.queryValue("month").value_or("?") +
                              "-" + request.queryValue("page").value_or("?");
      // These checks run when the request comes in, so a test has to set its key before the action
      // that triggers the load.
      if (failing_ == key) return TestServer::Reply{500, "application/json", "{}", 0};
      if (refused_ == key) {
        return TestServer::Reply{200, "application/json", R"({"done":false,"error":{"message":"查询失败"}})", 0};
      }
      kit::Json data = kit::Json::array({{{"type_name", key + "-a"}, {"symbol", "+"}, {"money", "100.00"},
                                          {"created_at", "2026-01-02 10:00:00"}},
                                         {{"type_name", key + "-b"}, {"symbol", "-"}, {"money", "50.00"},
                                          {"created_at", "2026-01-03 11:00:00"}}});
      kit::Json result = {{"data", data}};
      if (empty_ == key) result = {{"data", kit::Json::array()}};
      // Still a successful reply, but its result has no "data" at all, unlike the empty list
      // above.
      if (absent_ == key) result = kit::Json::object();
      kit::Json body = {{"done", true}, {"result", result}};
      return TestServer::Reply{200, "application/json", body.dump()}.heldIf(slow_ == key);
    });
  }

  std::shared_ptr<MyBalanceDetailViewController> openLog() { return open<MyBalanceDetailViewController>(); }

  LogRows rows(const MyBalanceDetailViewController& screen) const {
    LogRows names;
    for (const auto& row : screen.balanceListArray()) names.push_back(row.value("type_name", "?"));
    return names;
  }
  // Lists the pages in the order they were requested, including those that failed, were refused or
  // are still held.
  LogRows asked() const {
    LogRows pages;
    for (const auto& request : requestsTo("balanceList")) {
      pages.push_back(request.queryValue("type").value_or("?") + "-" + request.queryValue("month").value_or("?") + "-" +
                      request.queryValue("page").value_or("?"));
    }
    return pages;
  }
  void pullUp(const std::shared_ptr<MyBalanceDetailViewController>& screen) {
    driver_.pullUp(screen->tableView());
    settle();
  }

  // Each holds one request key at most. Left empty it matches nothing, because a key has at least
  // its two dashes.
  std::string failing_, refused_, slow_, empty_, absent_;
};

TEST_F(BalanceLogTest, TheFirstPageOfAllMovementsLoadsAndEachRowShowsItsSignedAmount) {
  auto screen = openLog();
  EXPECT_EQ(screen->title(), "余额明细");
  EXPECT_EQ(asked(), (LogRows{"0--1"}));
  EXPECT_EQ(requestsTo("balanceList")[0].queryValue("token"), kToken);
  EXPECT_EQ(rows(*screen), (LogRows{"0--1-a", "0--1-b"}));

  auto cell = std::dynamic_pointer_cast<BalanceDetailListTableViewCell>(
      screen->tableView()->cellForRowAtIndexPath(kit::IndexPath::forRow(0, 0)));
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->titleLabel()->text(), "0--1-a");
  EXPECT_EQ(cell->moneyLabel()->text(), "+100.00");
  EXPECT_EQ(cell->moneyLabel()->textColor(), kit::Color::greenColor());
  EXPECT_EQ(cell->dateLabel()->text(), "2026-01-02 10:00:00");

  BalanceDetailListTableViewCell loose(kit::TableViewCellStyle::Value1, "balanceDetail");
  // Green needs a symbol of exactly "+". A minus, no symbol at all and a plus with a space before
  // it all come out red.
  for (const kit::Json& row : {kit::Json{{"symbol", "-"}, {"money", "50.00"}}, kit::Json{{"money", 7}},
                               kit::Json{{"symbol", " +"}, {"money", "1"}}}) {
    loose.configureForCell(row);
    EXPECT_EQ(loose.moneyLabel()->textColor(), kit::Color::redColor()) << row.dump();
  }
  // Symbol and amount are joined as they come, so the leading space stays.
  EXPECT_EQ(loose.moneyLabel()->text(), " +1");
}

TEST_F(BalanceLogTest, APageThatDidNotArriveIsAskedForAgain) {
  struct Case {
    const char* name;
    std::string failing, refused;
    std::vector<std::string> messages;
  };
  // A server error shows no message, while a refusal shows the server's own text. Both must leave
  // the page count alone.
  const Case cases[] = {{"failed", "0--2", "", {}}, {"refused", "", "0--2", {"查询失败"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // asked() reads the whole request record, so the first case's pages would otherwise turn up in
    // the second.
    server_.clearRequests();
    failing_ = c.failing;
    refused_ = c.refused;
    auto screen = openLog();
    pullUp(screen);
    EXPECT_EQ(rows(*screen), (LogRows{"0--1-a", "0--1-b"}));
    EXPECT_EQ(driver_.messages(), c.messages);
    failing_.clear();
    refused_.clear();
    pullUp(screen);
    // Page 2 is asked for twice. Had the failed try counted, the second pull would have asked for
    // page 3 and the list would have a gap.
    EXPECT_EQ(asked(), (LogRows{"0--1", "0--2", "0--2"}));
    EXPECT_EQ(rows(*screen), (LogRows{"0--1-a", "0--1-b", "0--2-a", "0--2-b"}));
    driver_.advance(5);
    driver_.show(nullptr);
  }
}

TEST_F(BalanceLogTest, AKindChangeStartsAtPageOneAndDropsTheOldKindsLatePage) {
  auto screen = openLog();
  slow_ = "0--2";
  driver_.pullUp(screen->tableView());
  // The request for page 2 must have reached the server before the kind changes, or there would be
  // no late reply to drop.
  ASSERT_TRUE(server_.waitForRequests(2));
  driver_.tap("收入");
  // One reply is still held on purpose, so the wait leaves it out.
  settleAllBut(1);
  EXPECT_EQ(screen->paramStr(), "1");
  EXPECT_EQ(rows(*screen), (LogRows{"1--1-a", "1--1-b"}));
  EXPECT_EQ(screen->buttonArray()[1]->titleColorForState(kit::ControlState::Normal), kit::Color::rgb(41, 151, 236));
  EXPECT_EQ(screen->buttonArray()[0]->titleColorForState(kit::ControlState::Normal), kit::Color::rgb(153, 153, 153));
  releaseHeldAndSettle();  // the old kind's page 2 arrives now
  EXPECT_EQ(rows(*screen), (LogRows{"1--1-a", "1--1-b"}));
  // The late page must not move the counter either; the next pull then asks for "1--2" and not
  // "1--3".
  EXPECT_EQ(screen->page(), 1);
  pullUp(screen);
  EXPECT_EQ(asked(), (LogRows{"0--1", "0--2", "1--1", "1--2"}));
  driver_.advance(1);
  // Three kinds share 375 points, 125 each. The second starts at 125 and the underline sits 10
  // further in, at 135.
  EXPECT_EQ(screen->label()->frame().x(), 375.0 / 3 + 10) << "the underline moved under the kind";
}

TEST_F(BalanceLogTest, AChosenMonthStartsAtPageOneWithTheKindKept) {
  auto screen = openLog();
  driver_.tap("支出");
  settle();
  EXPECT_TRUE(driver_.tapRightBarItem());
  auto picker = screen->datePicker();
  ASSERT_TRUE(picker->isShowing());
  // Confirmed without turning the picker, so the chosen month is the current one.
  driver_.tap(picker->confirmButton());
  settle();
  // Taken from the kit's clock instead of being written out, so the test does not depend on the
  // day it runs.
  const std::string month = kit::dates::format(kit::Clock::now(), kit::dates::kYearMonth);
  EXPECT_EQ(screen->month(), month);
  EXPECT_EQ(asked(), (LogRows{"0--1", "2--1", "2-" + month + "-1"}));
  EXPECT_EQ(rows(*screen), (LogRows{"2-" + month + "-1-a", "2-" + month + "-1-b"}));
}

TEST_F(BalanceLogTest, EmptyPagesEmptyTheListOnlyOnPageOne) {
  auto screen = openLog();
  // A successful page without rows leaves the list as it is but does count as loaded, unlike a
  // failed one.
  empty_ = "0--2";
  pullUp(screen);
  EXPECT_EQ(rows(*screen), (LogRows{"0--1-a", "0--1-b"}));
  pullUp(screen);
  EXPECT_EQ(asked(), (LogRows{"0--1", "0--2", "0--3"})) << "the empty page counted; the next one follows";
  // An empty list and a result without a list must act alike: on page 1 both clear the rows.
  for (const std::string emptiness : {"empty", "absent"}) {
    (emptiness == "empty" ? empty_ : absent_) = "0--1";
    driver_.pullDown(screen->tableView());
    settle();
    EXPECT_TRUE(rows(*screen).empty()) << emptiness;
    empty_.clear();
    absent_.clear();
    // Fills the list again; otherwise the second pass would start empty and prove nothing.
    driver_.pullDown(screen->tableView());
    settle();
  }
}

// The values mix text and numbers on purpose: the text "7" becomes the number 7, and the number 1
// becomes the text "1" for the flag. An array in place of an object gives no record.
TEST(BalanceDetailMadelTest, MapsEachPropertyFromItsOwnKey) {
  auto record = BalanceDetailMadel::initWithDictionary({{"tid", "7"}, {"userid", 3}, {"money", "250"},
                                                        {"logtype", "in"}, {"ctime", "2026-01-01"},
                                                        {"updatetime", 1700000000}, {"typestr", "充值"},
                                                        {"flag", 1}, {"balance", 900}});
  ASSERT_TRUE(record);
  EXPECT_EQ(record->tid, 7);
  EXPECT_EQ(record->userid, 3);
  EXPECT_EQ(record->money, 250);
  EXPECT_EQ(record->logtype, "in");
  EXPECT_EQ(record->ctime, "2026-01-01");
  EXPECT_EQ(record->updatetime, 1700000000);
  EXPECT_EQ(record->typestr, "充值");
  EXPECT_EQ(record->flag, "1");
  EXPECT_EQ(record->balance, 900);
  EXPECT_FALSE(BalanceDetailMadel::initWithDictionary(kit::Json::array()));
}

}  // namespace
}  // namespace lz::test
