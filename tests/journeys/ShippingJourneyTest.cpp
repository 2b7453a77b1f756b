// A superior ships its subordinate's paid order by waybill number; the subordinate, logged in
// on the same phone afterwards, follows the courier's trace of it.
#include "JourneyTest.h"
#include "account/InformationViewController.h"
#include "delivery/DeliveryScanViewController.h"
#include "delivery/ShippingTableViewCell.h"
#include "delivery/ShippingViewController.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"
#include "orders/MyChildOrderViewController.h"
#include "orders/MyOrderViewController.h"
#include "support/WidgetDriver.h"

namespace lz::test {
namespace {

// One order is followed from both sides on one phone: the superior ships it, logs out, and the
// buyer logs in and reads its trace. The waybill number typed by the superior is the thread,
// checked in the server's order, on the buyer's screen and in the trace itself. Orders read from
// the server are copies, so the journey takes a fresh one after each change it wants to see.
class ShippingJourneyTest : public JourneyTest {
 protected:
  // Closes the alert as well, so that the logout is complete and the next login can start from the
  // welcome screen.
  void logOut() {
    openProfileRow("个人信息");
    auto page = driver_.topScreenAs<InformationViewController>();
    ASSERT_TRUE(page);
    ::test::WidgetDriver widgets(driver_);
    ASSERT_TRUE(widgets.scrollToEnd(page->scrollView()));
    ASSERT_TRUE(driver_.tap("退出登录"));
    driver_.pump();
    tapAlertButton("OK");
    settle();
  }

  long long stockOf(long long agentId, long long goodsId) {
    return sample().inspect([&](SampleState& state) { return state.lastStock(agentId, goodsId); });
  }

  // Reads the status text of each row in table order by asking the screen for the cell, the way
  // the table does. A cell of another type is left out and so shows up as a missing entry in the
  // comparison.
  std::vector<std::string> traceRows(ShippingViewController& screen) {
    std::vector<std::string> rows;
    auto table = screen.shippingTableView();
    for (long row = 0; row < table->numberOfRowsInSection(0); ++row) {
      auto cell = std::dynamic_pointer_cast<ShippingTableViewCell>(
          screen.tableViewCellForRowAtIndexPath(*table, kit::IndexPath::forRow(row, 0)));
      if (cell) rows.push_back(cell->statusLabel()->text());
    }
    return rows;
  }
};

TEST_F(ShippingJourneyTest, TheSuperiorShipsAPaidOrderAndTheAgentFollowsItsTrace) {
  const SampleOrder paid = order(SampleSeed::kOrderToShip);
  ASSERT_EQ(paid.status, SampleOrderStatus::AwaitingShipment);
  // Taken before shipping so that the later check rests on the difference, 5 pieces of goods 101,
  // and not on the amount planted in the sample data.
  const long long stockBefore = stockOf(SampleSeed::kMainAgent, 101);

  logIn(SampleSeed::kMainAgent);
  openOrderShortcut(&MineHeadView::childWaitBtn);  // her subordinates' orders waiting to be shipped
  ASSERT_TRUE(driver_.topScreenAs<MyChildOrderViewController>());
  EXPECT_TRUE(driver_.isShown("订单号：" + paid.sn));
  ASSERT_TRUE(driver_.tap(driver_.find<kit::Button>("发货")));
  driver_.pump();
  ASSERT_TRUE(driver_.topScreenAs<DeliveryScanViewController>());
  driver_.type("物流单号", "YT9000012345");
  ASSERT_TRUE(driver_.tap("确定发货"));
  settle();
  EXPECT_EQ(lastMessage(), "发货成功");
  EXPECT_TRUE(driver_.topScreenAs<MyChildOrderViewController>()) << "back on the list, which reloads";
  EXPECT_FALSE(driver_.isShown("订单号：" + paid.sn)) << "no longer waiting to be shipped";

  // `paid` still shows the order as it was before shipping, so status and waybill number need a
  // second copy. Its courier name is used again for the trace below.
  const SampleOrder shipped = order(SampleSeed::kOrderToShip);
  EXPECT_EQ(shipped.status, SampleOrderStatus::Shipped);
  EXPECT_EQ(shipped.logisticsSn, "YT9000012345");
  EXPECT_EQ(stockOf(SampleSeed::kMainAgent, 101), stockBefore - 5) << "the goods left the superior's stock";

  logOut();
  // Moves only the server's clock: 26 hours past noon on 15 January is 14:00 UTC on the 16th. It
  // has to happen before the trace is asked for, because the expected rows include the parcel's
  // arrival in Hangzhou.
  sample().setTime(kJourneyDay + 26 * 3600);  // the parcel travels a day
  logIn(SampleSeed::kCityAgent);
  openOrderShortcut(&MineHeadView::collectBtn);  // his own orders shipped
  ASSERT_TRUE(driver_.topScreenAs<MyOrderViewController>());
  // The buyer's list shows the bare order number, while the superior's list puts a caption before
  // it, hence the different texts looked for.
  EXPECT_TRUE(driver_.isShown(paid.sn)) << "his order, now shipped";
  ASSERT_TRUE(driver_.tap("查看物流"));
  settle();
  auto trace = driver_.topScreenAs<ShippingViewController>();
  ASSERT_TRUE(trace);
  EXPECT_EQ(trace->ShippingNoLabel()->text(), "运单编号：YT9000012345");
  EXPECT_EQ(trace->shipingCompanyLabel()->text(), "承运物流：" + shipped.expressName);
  // The comparison covers order and number of rows too. The pickup, the oldest event, comes last
  // and repeats the courier and the waybill number, which ties the trace to this very shipment.
  EXPECT_EQ(traceRows(*trace), (std::vector<std::string>{"【杭州市】快件已到达 杭州转运中心",
                                                         "【深圳市】快件已从深圳转运中心发出，下一站 杭州转运中心",
                                                         "【深圳市】" + shipped.expressName + " 已揽收，运单号 YT9000012345"}))
      << "the newest event first";
}

}  // namespace
}  // namespace lz::test
