// An active agent orders goods: the catalogue filtered by brand, the goods detail and its
// sheet, the cart, the confirmation with another of her addresses and a courier, the payment
// from the balance with the pay password; the order then waits under "待发货".
#include "ShoppingJourneyTest.h"
#include "delivery/AddressViewController.h"
#include "orders/MyOrderViewController.h"

namespace lz::test {
namespace {

// Walks one purchase from the login to the list of waiting orders, then compares it with what the
// sample server holds. Each step takes the screen that the step before it opened, so a missing
// screen ends the test at once through an assertion. Stock and balance are checked as differences
// from values read at the start, while prices and freight are checked as fixed amounts.
class CheckoutJourneyTest : public ShoppingJourneyTest {};

TEST_F(CheckoutJourneyTest, GoodsFromTheCatalogueArePaidFromTheBalanceAndWaitToBeShipped) {
  const SampleAgent lina = agent(SampleSeed::kMainAgent);
  // This and the agent's record are copied before anything is bought; the checks after the payment
  // read both again and compare.
  const long long stockBefore = stockOfGoods(105);
  logIn(lina.id);

  auto detail = addFromCatalogue("岚芷", "岚芷修护眼霜", "15g", 2);
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->titleLabel()->text(), "岚芷修护眼霜");
  EXPECT_EQ(detail->shopCartHub()->count(), 2) << "the badge counts what was added";
  const auto inCart = cartOf(lina.id);
  ASSERT_EQ(inCart.size(), 1u);
  EXPECT_EQ(inCart[0].goodsId, 105);
  EXPECT_EQ(inCart[0].skuId, 1051);
  EXPECT_EQ(inCart[0].number, 2);

  ASSERT_TRUE(driver_.tap(detail->cartButton()));
  settle();
  auto cart = driver_.topScreenAs<ShopCartViewController>();
  ASSERT_TRUE(cart);
  ASSERT_EQ(cart->dataArray().size(), 1u);
  auto confirmation = checkOutEveryLine(*cart);
  ASSERT_TRUE(confirmation) << lastMessage();
  // A 省级代理 pays 60% of the retail price: 2 x 136.80.
  EXPECT_EQ(confirmation->goodsAmountLabel()->text(), "￥273.60");
  EXPECT_EQ(confirmation->orderAddressView()->addressNameLabel()->text(), "李娜") << "her default address first";

  ASSERT_TRUE(driver_.tap(confirmation->orderAddressView()));
  settle();
  ASSERT_TRUE(driver_.topScreenAs<AddressViewController>());
  ASSERT_TRUE(driver_.tap("李娜（仓库）"));
  settle();
  // Choosing an address returns to the same confirmation object, not to a new one, so the pointer
  // stays good for the courier and the payment.
  ASSERT_EQ(driver_.topScreen(), confirmation);
  EXPECT_EQ(confirmation->orderAddressView()->addressDetailLabel()->text(), "广东省深圳市福田区福华一路6号仓库");
  chooseCourier(*confirmation, "中通快递（广东省）");
  EXPECT_EQ(confirmation->payAmountLabel()->text(), "283.60") << "10.00 for the first kilogram";

  payOnSheet(*confirmation, "123456");
  EXPECT_EQ(alertMessage(), "订单支付成功！");
  tapAlertButton("OK");
  EXPECT_EQ(driver_.navigationStack().size(), 1u) << "back at the home tab's root";

  const auto orders = ordersOf(lina.id);
  // The new order is expected at the end of the list. This is a reference into orders, which has
  // to outlive the checks below.
  const SampleOrder& placed = orders.back();
  EXPECT_EQ(placed.status, SampleOrderStatus::AwaitingShipment);
  EXPECT_EQ(placed.consignorId, SampleSeed::kTopAgent) << "her superior ships it";
  ASSERT_EQ(placed.lines.size(), 1u);
  EXPECT_EQ(placed.lines[0].goodsId, 105);
  EXPECT_EQ(placed.lines[0].number, 2);
  // The server counts in cents: 2 x 13680 = 27360 for the goods, and with 1000 for freight the
  // balance falls by 28360, shown earlier as 283.60.
  EXPECT_EQ(placed.lines[0].unitPrice, 13680);
  EXPECT_EQ(placed.goodsPrice, 27360);
  EXPECT_EQ(placed.freightPrice, 1000);
  EXPECT_EQ(placed.expressName, "中通快递");
  EXPECT_EQ(placed.consignee.name, "李娜（仓库）");
  EXPECT_EQ(placed.consignee.address, "广东省深圳市福田区福华一路6号仓库");
  EXPECT_EQ(agent(lina.id).balance, lina.balance - 28360);
  EXPECT_EQ(entriesOf(lina.id).back().amount, -28360);
  EXPECT_TRUE(cartOf(lina.id).empty());
  EXPECT_EQ(stockOfGoods(105), stockBefore - 2);

  openOrderShortcut(&MineHeadView::waitBtn);
  auto waiting = driver_.topScreenAs<MyOrderViewController>();
  ASSERT_TRUE(waiting);
  EXPECT_TRUE(driver_.isShown(placed.sn)) << "her new order waits to be shipped";
}

}  // namespace
}  // namespace lz::test
