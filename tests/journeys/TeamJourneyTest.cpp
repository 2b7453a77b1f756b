// The provincial agent looks at its team: its stock and its subordinates' stock, the two
// subordinate lists, the rebates it owes (paying one) and this month's performance report.
#include "JourneyTest.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"
#include "team/InventoryViewController.h"
#include "team/InviteSubordinateVC.h"
#include "team/RebateTableViewCell.h"
#include "team/RebateViewController.h"
#include "team/ResultsVC.h"
#include "team/StockTableViewCell.h"
#include "team/SubordinateStockViewController.h"
#include "team/SubordinateVC.h"

#include <algorithm>
#include <vector>

namespace lz::test {
namespace {

using TeamTexts = std::vector<std::string>;

// Takes one logged-in agent through several home tiles and a profile row, comparing the labels on
// each screen with the sample data's known figures. The helpers flatten a table into plain
// strings, so that a whole screen can be compared in one expectation, and read a single rebate
// from the sample server's state. Paying the rebate is the one step that moves money, so it is
// checked on the screen and on the server, against balances read before the login.
class TeamJourneyTest : public JourneyTest {
 protected:
  // "title=value" of every row of the report.
  static TeamTexts reportRows(ResultsVC& screen) {
    TeamTexts rows;
    auto table = screen.resultTableView();
    for (long section = 0; section < table->numberOfSections(); ++section) {
      for (long row = 0; row < table->numberOfRowsInSection(section); ++row) {
        // The cell is asked of the screen's own method, so the texts are those the screen itself
        // fills in for that row.
        auto cell = screen.tableViewCellForRowAtIndexPath(*table, kit::IndexPath::forRow(row, section));
        rows.push_back(cell->textLabel()->text() + "=" + cell->detailTextLabel()->text());
      }
    }
    return rows;
  }

  // One string per row of section 0, in table order: the name, then the QR code, sale and last
  // counts, as in "张伟 43/5/38".
  static TeamTexts stockCards(SubordinateStockViewController& screen) {
    TeamTexts cards;
    auto table = screen.stockTableView();
    for (long row = 0; row < table->numberOfRowsInSection(0); ++row) {
      auto cell = std::dynamic_pointer_cast<StockTableViewCell>(
          screen.tableViewCellForRowAtIndexPath(*table, kit::IndexPath::forRow(row, 0)));
      // A row with another kind of cell is left out, so it shows up as a list that is too short.
      if (cell) {
        cards.push_back(cell->stockCard().mineLabel->text() + " " + cell->stockCard().qrCodeCountLabel->text() + "/" +
                        cell->stockCard().saleCountLabel->text() + "/" + cell->stockCard().lastCountLabel->text());
      }
    }
    return cards;
  }

  SampleRebate rebateFor(long long orderId) {
    return sample().inspect([orderId](SampleState& state) {
      // The order must have a rebate in the state, since the iterator is dereferenced as it comes.
      // The caller gets a copy, which a later payment does not change, so the test calls this
      // again after paying.
      return *std::find_if(state.rebates.begin(), state.rebates.end(),
                           [orderId](const SampleRebate& rebate) { return rebate.orderId == orderId; });
    });
  }
};

TEST_F(TeamJourneyTest, TheTeamItsStockRebatesAndTheMonthsReport) {
  const long long lina = SampleSeed::kMainAgent;
  const long long zhang = SampleSeed::kCityAgent;
  const long long linaBalance = agent(lina).balance;
  const long long zhangBalance = agent(zhang).balance;
  logIn(lina);

  openHomeTile("查看库存");
  auto stock = driver_.topScreenAs<InventoryViewController>();
  ASSERT_TRUE(stock);
  // The three counts have to agree with each other: 180 - 11 = 169.
  EXPECT_EQ(stock->stockCard().qrCodeCountLabel->text(), "180");
  EXPECT_EQ(stock->stockCard().saleCountLabel->text(), "11");
  EXPECT_EQ(stock->stockCard().lastCountLabel->text(), "169");
  ASSERT_TRUE(driver_.tap("我的直属下级"));
  settle();
  auto directStock = driver_.topScreenAs<SubordinateStockViewController>();
  ASSERT_TRUE(directStock);
  EXPECT_EQ(stockCards(*directStock), (TeamTexts{"张伟 43/5/38", "赵敏 12/0/12", "刘洋 0/0/0"}));

  openHomeTile("我的下级");
  ASSERT_TRUE(driver_.topScreenAs<SubordinateVC>());
  EXPECT_TRUE(driver_.isShown("3 人")) << "张伟, 赵敏, 刘洋";
  EXPECT_TRUE(driver_.isShown("1 人")) << "陈晨, under 张伟";
  ASSERT_TRUE(driver_.tap("我的直属下级"));
  settle();
  ASSERT_TRUE(driver_.topScreenAs<InviteSubordinateVC>());
  EXPECT_TRUE(driver_.isShown("张伟 (市级代理)"));
  EXPECT_TRUE(driver_.isShown("刘洋 (特约代理)"));

  const SampleRebate owed = rebateFor(514);
  // The rebate has to start unpaid, or finding it paid further down would prove nothing.
  ASSERT_FALSE(owed.paid);
  openProfileRow("下级返利");
  auto rebates = driver_.topScreenAs<RebateViewController>();
  ASSERT_TRUE(rebates);
  auto row = std::dynamic_pointer_cast<RebateTableViewCell>(
      rebates->rebateTableView()->cellForRowAtIndexPath(kit::IndexPath::forRow(0, 0)));
  ASSERT_TRUE(row);
  EXPECT_EQ(row->nameLabel()->text(), "返利对象：张伟");
  EXPECT_EQ(row->priceLabel()->text(), "返利金额：60.73");
  ASSERT_TRUE(driver_.tap(row->rebateButton()));
  settle();
  EXPECT_EQ(alertMessage(), "返利成功！");
  tapAlertButton("OK");
  EXPECT_TRUE(rebateFor(514).paid);
  // The label's 60.73 is 6073 in the server's whole cents, and the same amount must leave one
  // balance and reach the other.
  EXPECT_EQ(agent(lina).balance, linaBalance - 6073) << "the rebate left her balance";
  EXPECT_EQ(agent(zhang).balance, zhangBalance + 6073) << "and reached his";
  EXPECT_EQ(rebates->rebateTableView()->numberOfRowsInSection(0), 0) << "nothing is owed any more";

  openHomeTile("业绩报表");
  auto report = driver_.topScreenAs<ResultsVC>();
  ASSERT_TRUE(report);
  const auto rows = reportRows(*report);
  // Each row is looked for anywhere in the report, so neither the order nor further rows matter,
  // and a missing one is named in the failure.
  for (const char* expected : {"充值金额=5000.00", "提现金额=2000.00", "奖金金额=0.00", "发展下线=1", "我的零售金额=2388.00"}) {
    EXPECT_NE(std::find(rows.begin(), rows.end(), expected), rows.end()) << expected;
  }
}

}  // namespace
}  // namespace lz::test
