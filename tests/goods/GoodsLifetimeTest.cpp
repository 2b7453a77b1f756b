// Goods screens used before they leave their stack are freed all the same: a picture still
// flying, a sheet up, a list handed over with its delegate, a cart whose cells were wired.
#include "GoodsScreenTest.h"
#include "goods/BookingShopListViewController.h"
#include "goods/GoodsDetailViewController.h"
#include "goods/GoodsViewController.h"
#include "goods/ShopCartCollectionViewCell.h"
#include "goods/ShopCartViewController.h"
#include "kit/ui/CollectionView.h"

#include <functional>
#include <memory>

namespace lz::test {
namespace {

// Checks that a screen is freed once it has been used and left, by keeping only a weak pointer to
// it. Each case scripts its replies, hands over a fresh screen and a function that uses it, and
// expects the weak pointer to have expired after the stack was popped, time had passed and the
// window was cleared. A callback or delegate that holds its screen strongly would keep the pointer
// alive and fail the case.
class GoodsLifetimeTest : public GoodsScreenTest {
 protected:
  // Opens the screen, uses it, leaves it and answers whether it was freed.
  template <class Screen>
  bool freedAfter(std::shared_ptr<Screen> screen, const std::function<void(Screen&)>& use) {
    open(screen);
    use(*screen);
    std::weak_ptr<Screen> watched = screen;
    // This gives up the helper's own reference, leaving the stack to hold the screen. Kept any
    // longer, it would make the check fail for a screen that leaks nothing.
    screen.reset();
    navigation_->popToRootViewControllerAnimated(false);
    settle();
    // Five seconds are enough for the flying picture to land, so a running animation can't be what
    // still holds the screen.
    driver_.advance(5);
    settle();
    driver_.show(nullptr);
    return watched.expired();
  }
};

TEST_F(GoodsLifetimeTest, ScreensUsedBeforeLeavingAreFreed) {
  reply("POST", "cart/add", done({{"number", 1}}));
  kit::Json detail = {{"id", 1}, {"sku", kit::Json::array({{{"id", 2}, {"name", "小"}}})}};
  EXPECT_TRUE(freedAfter<GoodsDetailViewController>(GoodsViewController::detailScreen(detail), [&](auto& screen) {
    driver_.tap(screen.addCartButton());
    driver_.tap(screen.selectSizeView()->sizeButtons().front());
    driver_.tap(screen.selectSizeView()->addCartButton());
    settle();
    ASSERT_TRUE(screen.flyingView()) << "left while the picture flies";
  }));

  reply("GET", "user/information", done({{"money", "1"}}));
  reply("GET", "confirmOrder", done(mixedQuote()));
  EXPECT_TRUE(freedAfter<comfirmOrderViewController>(QuoteHandOver::confirmation(mixedQuote(), "1", false),
                                                     [&](auto& screen) {
                                                       driver_.tap("提交订单");
                                                       settle();
                                                       // The payment sheet is closed first to get at the
                                                       // list of booked goods. That list is then left open,
                                                       // so the pop takes two screens off at once.
                                                       screen.closePayView();
                                                       driver_.tap(screen.bookingGoodsView());
                                                       ASSERT_TRUE(driver_.topScreenAs<BookingShopListViewController>());
                                                     }));

  reply("GET", "carts", done(kit::Json::array({{{"id", 1}, {"number", 1}, {"goods", {{"user_price", 1}}}}})));
  reply("POST", "cart/setNumber", done(nullptr));
  EXPECT_TRUE(freedAfter<ShopCartViewController>(std::make_shared<ShopCartViewController>(), [&](auto& screen) {
    auto cell = std::dynamic_pointer_cast<ShopCartCollectionViewCell>(
        screen.shopCartCollectionView()->cellForItemAtIndexPath(kit::IndexPath::forItem(0, 0)));
    ASSERT_TRUE(cell);
    // Both taps go through callbacks from the cell to the cart, the links that could keep the cart
    // alive.
    driver_.tap(cell->selectButton());
    driver_.tap(cell->addButton());
    settle();
  }));
}

}  // namespace
}  // namespace lz::test
