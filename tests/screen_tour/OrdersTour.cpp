// Group 4: orders and shipping. The order hub, the agent's own orders, an order's detail and
// its logistics trace, the subordinates' orders waiting for approval and for shipping, the
// choice of a courier for drop-shipping, and shipping by waybill number with its scanner.
#include "ScreenTour.h"
#include "app/ScanViewController.h"
#include "delivery/AgentShippingViewController.h"
#include "delivery/DeliveryScanViewController.h"
#include "delivery/ShippingViewController.h"
#include "orders/MyChildOrderViewController.h"
#include "orders/MyOrderDetailViewController.h"
#include "orders/MyOrderViewController.h"
#include "orders/OrderListViewController.h"

namespace lz::test {
namespace {

class OrdersTour : public ScreenTour {
 protected:
  // Taps a status tab of an order list (a button of the strip, not a row's state).
  void showStatusTab(const std::string& title) {
    ASSERT_TRUE(driver_.tap(driver_.find<kit::Button>(title))) << title;
    settle();
  }
};

TEST_F(OrdersTour, OwnAndSubordinatesOrders) {
  startGroup("4-orders");
  logIn(SampleSeed::kMainAgent);
  openHomeTile("我的订单");
  capture<OrderListViewController>();
  ASSERT_TRUE(driver_.tap("我的订单"));
  settle();
  capture<MyOrderViewController>();
  ASSERT_TRUE(driver_.tap(order(504).sn));  // her newest order
  settle();
  capture<MyOrderDetailViewController>();
  ASSERT_TRUE(driver_.tapBack());
  settle();
  showStatusTab("已发货");
  ASSERT_TRUE(driver_.tap("查看物流"));
  settle();
  capture<ShippingViewController>();

  openHomeTile("我的订单");
  ASSERT_TRUE(driver_.tap("我的下级订单"));
  settle();
  showStatusTab("待审核");
  capture<MyChildOrderViewController>("待审核");
  ASSERT_TRUE(driver_.tap("上级代发"));
  settle();
  capture<AgentShippingViewController>();
  ASSERT_TRUE(driver_.tapBack());
  settle();
  showStatusTab("待发货");
  capture<MyChildOrderViewController>("待发货");
  ASSERT_TRUE(driver_.tap(driver_.find<kit::Button>("发货")));
  driver_.pump();
  driver_.type("物流单号", "YT9000012345");
  endTyping();
  capture<DeliveryScanViewController>();
  auto shipping = driver_.topScreenAs<DeliveryScanViewController>();
  ASSERT_TRUE(driver_.tap(shipping->scanButton()));
  settle();
  capture<ScanViewController>("物流单号");
}

}  // namespace
}  // namespace lz::test
