/*
 * Checks the tab bar controller as it is built and as it behaves on screen: four navigation stacks
 * with their root screens and bar items, then which cart has a back button. Each test makes its
 * own TabbarController; two show it through the fixture's ScreenDriver, while the last only
 * compares two instances. The fixture points two shared addresses at a closed port before each
 * test and restores them afterwards, so the setting does not leak into later tests.
 */
#include "shell/TabbarController.h"

#include "api/BaseAPI.h"
#include "content/HomeViewController.h"
#include "content/MineViewController.h"
#include "goods/ShopCartViewController.h"
#include "kit/net/HttpClient.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/TabBar.h"
#include "kit/ui/TabBarItem.h"
#include "payment/ChargeViewController.h"
#include "screen/BaseNavigationController.h"
#include "support/ScreenDriver.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace lz {
namespace {

// The home and profile tabs ask the server when they show: here nothing listens, so they
// ask a closed port on this machine instead of any outside host.
class TabbarControllerTest : public ::testing::Test {
 protected:
  // Both old addresses are saved before either is replaced, as TearDown has no other source for
  // them. GoogleTest runs this before the test body, so it is done before a screen can send its
  // first request.
  void SetUp() override {
    savedBaseUrl_ = kit::HttpClient::shared().baseUrl();
    savedStoreLookupUrl_ = BaseAPI::storeLookupUrl();
    kit::HttpClient::shared().setBaseUrl("http://127.0.0.1:9/api/");
    BaseAPI::setStoreLookupUrl("http://127.0.0.1:9/lookup?id=1");
  }
  void TearDown() override {
    // Cancelling comes first, because a request started by a shown screen may still be under way
    // when the test body ends.
    kit::HttpClient::shared().cancelAll();
    kit::HttpClient::shared().setBaseUrl(savedBaseUrl_);
    BaseAPI::setStoreLookupUrl(savedStoreLookupUrl_);
  }

  ::test::ScreenDriver driver_;
  std::string savedBaseUrl_;
  std::string savedStoreLookupUrl_;
};

TEST_F(TabbarControllerTest, FourStacksInOrderWithTheirItems) {
  auto tabs = std::make_shared<TabbarController>();
  driver_.show(tabs);
  struct Tab {
    const char* title;
    const char* image;
    const char* selectedImage;
    // A predicate rather than a bare type: for the cart and recharge tabs the class alone is not
    // enough, the screen must also report isHome().
    std::function<bool(const kit::ViewControllerPtr&)> isRoot;
  };
  // Row order matters, since row i is compared with the stack at index i.
  const Tab expected[] = {
      {"首页", "tabbar_home", "tabbar_home_selected",
       [](const kit::ViewControllerPtr& c) { return std::dynamic_pointer_cast<HomeViewController>(c) != nullptr; }},
      {"购物车", "tabbar_shopCart", "tabbar_shopCart_selected",
       [](const kit::ViewControllerPtr& c) {
         auto cart = std::dynamic_pointer_cast<ShopCartViewController>(c);
         return cart && cart->isHome();
       }},
      {"充值", "tabbar_charge", "tabbar_charge_selected",
       [](const kit::ViewControllerPtr& c) {
         auto charge = std::dynamic_pointer_cast<ChargeViewController>(c);
         return charge && charge->isHome();
       }},
      {"个人中心", "tabbar_me", "tabbar_me_selected",
       [](const kit::ViewControllerPtr& c) { return std::dynamic_pointer_cast<MineViewController>(c) != nullptr; }},
  };
  // This has to stop the test on failure: the loop below indexes 0 to 3 and would read past the
  // end of a shorter list.
  ASSERT_EQ(tabs->viewControllers().size(), 4u);
  EXPECT_EQ(tabs->selectedIndex(), 0);
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(expected[i].title);
    auto stack = std::dynamic_pointer_cast<BaseNavigationController>(tabs->viewControllers()[i]);
    ASSERT_TRUE(stack);
    // With exactly one controller in the stack, the top one checked next is also its root.
    ASSERT_EQ(stack->viewControllers().size(), 1u);
    EXPECT_TRUE(expected[i].isRoot(stack->topViewController()));
    auto item = stack->tabBarItem();
    EXPECT_EQ(item->title(), expected[i].title);
    EXPECT_EQ(item->image()->name(), expected[i].image);
    EXPECT_EQ(item->selectedImage()->name(), expected[i].selectedImage);
    EXPECT_EQ(item->imageRenderingMode(), kit::ImageRenderingMode::AlwaysOriginal) << "never tinted by the bar";
  }
  EXPECT_EQ(tabs->view()->backgroundColor(), kit::Color::whiteColor());
  EXPECT_EQ(tabs->tabBar()->selectedImageTintColor(), kit::Color::rgb(78, 146, 227));

  auto normal = tabs->viewControllers()[0]->tabBarItem()->titleTextAttributesForState(kit::ControlState::Normal);
  auto selected = tabs->viewControllers()[0]->tabBarItem()->titleTextAttributesForState(kit::ControlState::Selected);
  EXPECT_EQ(normal.color, kit::Color::blackColor());
  EXPECT_EQ(normal.font, kit::Font::systemFontOfSize(12));
  EXPECT_EQ(selected.color, kit::Color::rgb(78, 146, 227));
  EXPECT_EQ(selected.font, kit::Font::systemFontOfSize(12));
}

TEST_F(TabbarControllerTest, CartAndRechargeTabsHaveNoBackButtonButACartOpenedElsewhereHasOne) {
  auto tabs = std::make_shared<TabbarController>();
  driver_.show(tabs);
  // Ends with index 2 selected, which is why the title expected after the loop is the recharge
  // tab's.
  for (long index : {1L, 2L}) {
    ASSERT_TRUE(driver_.selectTab(index));
    EXPECT_EQ(tabs->selectedIndex(), index);
    auto top = driver_.topScreen();
    EXPECT_FALSE(top->navigationItem()->leftBarButtonItem()) << index;
    EXPECT_FALSE(driver_.tapBack()) << index;
  }
  EXPECT_EQ(driver_.topScreen()->title(), "充值");

  // Back to the home stack first, so that the cart is pushed above HomeViewController and
  // tapBack() lands there.
  ASSERT_TRUE(driver_.selectTab(0));
  auto cart = std::make_shared<ShopCartViewController>();
  driver_.shownNavigationController()->pushViewController(cart, true);
  driver_.pump();
  EXPECT_EQ(cart->title(), "购物车");
  ASSERT_TRUE(cart->navigationItem()->leftBarButtonItem());
  EXPECT_EQ(cart->navigationItem()->leftBarButtonItem()->image()->name(), "back");
  EXPECT_TRUE(driver_.tapBack());
  EXPECT_TRUE(std::dynamic_pointer_cast<HomeViewController>(driver_.topScreen()));
}

TEST_F(TabbarControllerTest, ANewTabBarBuildsNewStacks) {
  auto first = std::make_shared<TabbarController>();
  auto second = std::make_shared<TabbarController>();
  // Compares pointers; both controllers are alive here, so equal addresses could only mean a
  // shared stack.
  for (std::size_t i = 0; i < 4; ++i) EXPECT_NE(first->viewControllers()[i], second->viewControllers()[i]);
}

}  // namespace
}  // namespace lz
