// The order hub: two rows, each opening a new list at its first tab.
#include "OrderScreenTest.h"
#include "orders/MyChildOrderViewController.h"
#include "orders/MyOrderViewController.h"
#include "orders/OrderListViewController.h"
#include "screen/Palette.h"

namespace lz::test {
namespace {

using OrderListViewControllerTest = OrderScreenTest;

// Opens the order hub, taps its own-orders row twice and its subordinates row once, and checks
// that a tap leads to a list at its first tab and that going back returns to the same hub.
TEST_F(OrderListViewControllerTest, EachRowOpensANewListAtItsFirstTab) {
  // The replies are for the lists that the taps open. They are in place before the hub opens, yet
  // the hub must send no request of its own.
  reply("GET", "orderNumber", done(counters()));
  reply("GET", "childOrderNumber", done(counters()));
  reply("GET", "order", page(kit::Json::array()));
  reply("GET", "order/child", page(kit::Json::array()));
  auto hub = open<OrderListViewController>();
  EXPECT_EQ(hub->title(), "订单管理");
  EXPECT_EQ(hub->view()->backgroundColor(), lz::palette::kPage);
  EXPECT_TRUE(server_.requests().empty()) << "the hub asks for nothing";

  std::shared_ptr<kit::ViewController> firstOwn;
  for (int visit = 0; visit < 2; ++visit) {
    SCOPED_TRACE(visit);
    ASSERT_TRUE(driver_.tap(hub->myOrderView()));  // anywhere on the row
    settle();
    auto own = driver_.topScreenAs<MyOrderViewController>();
    ASSERT_TRUE(own);
    EXPECT_EQ(own->status(), "");
    EXPECT_EQ(own->selectCount(), 0);
    // `firstOwn` keeps the first visit's list alive, so a second list cannot be given the same
    // address and a different pointer does mean a new object. On the first visit it is still null.
    EXPECT_NE(own, firstOwn);
    firstOwn = own;
    ASSERT_TRUE(driver_.tapBack());
    EXPECT_EQ(driver_.topScreen(), hub);
  }

  ASSERT_TRUE(driver_.tap("我的下级订单"));
  settle();
  auto child = driver_.topScreenAs<MyChildOrderViewController>();
  ASSERT_TRUE(child);
  EXPECT_EQ(child->title(), "我的下级订单");
  EXPECT_EQ(child->status(), "");
  ASSERT_TRUE(driver_.tapBack());
  EXPECT_EQ(driver_.topScreen(), hub);
  EXPECT_EQ(hub->title(), "订单管理");
}

}  // namespace
}  // namespace lz::test
