// Group 3: goods and checkout. The empty cart, the catalogue with its brand list, a goods
// detail and its size sheet, the cart with lines, the order confirmation with its
// ordinary and booked goods lists, the address and courier pickers, and the payment sheet.
#include "ScreenTour.h"
#include "delivery/AddressViewController.h"
#include "goods/BookingShopListViewController.h"
#include "goods/OrderShopListViewController.h"
#include "goods/SelectShippingViewController.h"

namespace lz::test {
namespace {

using GoodsTour = ScreenTour;

TEST_F(GoodsTour, CatalogueCartAndCheckout) {
  startGroup("3-goods");
  logIn(SampleSeed::kMainAgent);
  ASSERT_TRUE(showTabRoot<ShopCartViewController>(kCartTab));
  capture<ShopCartViewController>("空");

  openHomeTile("购物产品");
  capture<GoodsViewController>();
  ASSERT_TRUE(driver_.tap("全部品牌"));
  driver_.pump();
  capture<GoodsViewController>("品牌");
  ASSERT_TRUE(driver_.tap("芸汐"));
  settle();

  // Seven of a serum the company holds five of: two are booked.
  ASSERT_TRUE(driver_.tap("芸汐焕颜精华液"));
  settle();
  auto detail = driver_.topScreenAs<GoodsDetailViewController>();
  ASSERT_TRUE(detail);
  capture<GoodsDetailViewController>();
  driver_.tap(detail->addCartButton());
  ASSERT_TRUE(driver_.tap("30ml"));
  for (int piece = 1; piece < 7; ++piece) driver_.tap(detail->selectSizeView()->addGoodsButton());
  capture<GoodsDetailViewController>("规格");
  ASSERT_TRUE(driver_.tap(detail->selectSizeView()->quantityContentLabel()));
  capture<GoodsDetailViewController>("数量");
  endTyping();
  ASSERT_TRUE(driver_.tap(detail->selectSizeView()->addCartButton()));
  settle();
  ASSERT_TRUE(driver_.tapBack());
  driver_.pump();
  detail = addFromCatalogue("芸汐", "芸汐玻尿酸补水面膜", "10片/盒", 2);
  ASSERT_TRUE(detail);

  ASSERT_TRUE(driver_.tap(detail->cartButton()));
  settle();
  auto cart = driver_.topScreenAs<ShopCartViewController>();
  ASSERT_TRUE(cart);
  chooseEveryLine(*cart);
  capture<ShopCartViewController>();
  ASSERT_TRUE(driver_.tap("去 结 算"));
  settle();
  auto confirmation = driver_.topScreenAs<comfirmOrderViewController>();
  ASSERT_TRUE(confirmation);
  capture<comfirmOrderViewController>();

  ASSERT_TRUE(driver_.tap(confirmation->orderGoodsView()));
  settle();
  capture<OrderShopListViewController>();
  ASSERT_TRUE(driver_.tapBack());
  settle();
  ASSERT_TRUE(driver_.tap(confirmation->bookingGoodsView()));
  settle();
  capture<BookingShopListViewController>();
  ASSERT_TRUE(driver_.tapBack());
  settle();
  ASSERT_TRUE(driver_.tap(confirmation->orderAddressView()));
  settle();
  capture<AddressViewController>("选择收货地址");
  ASSERT_TRUE(driver_.tap("李娜"));
  settle();
  ASSERT_TRUE(driver_.tap(confirmation->shippingView()));
  settle();
  capture<SelectShippingViewController>();
  ASSERT_TRUE(driver_.tap("顺丰速运（广东省）"));
  settle();
  capture<comfirmOrderViewController>("运费");

  ASSERT_TRUE(driver_.tap("提交订单"));
  settle();
  driver_.type(confirmation->payPasswordView()->codePasswordView()->tf(), "123456");
  capture<comfirmOrderViewController>("支付密码");
  confirmAgainOnSheet();
  capture<HomeViewController>("订单支付成功");
  tapAlertButton("OK");
}

}  // namespace
}  // namespace lz::test
