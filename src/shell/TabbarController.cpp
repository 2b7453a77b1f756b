/*
 * Builds the four tab stacks in the constructor, then dresses their bar items from a constant
 * table. Stacks and table rows are matched by position alone. Title fonts and colours go through
 * the shared item appearance, while titles and images are set on each stack's own item.
 */
#include "shell/TabbarController.h"
#include "screen/Palette.h"

#include "content/HomeViewController.h"
#include "content/MineViewController.h"
#include "goods/ShopCartViewController.h"
#include "kit/media/Image.h"
#include "kit/ui/TabBar.h"
#include "kit/ui/TabBarItem.h"
#include "kit/ui/View.h"
#include "payment/ChargeViewController.h"
#include "screen/BaseNavigationController.h"

#include <array>

namespace lz {

namespace {

struct Tab {
  const char* title;
  const char* image;
  const char* selectedImage;
};

// The order must follow that of `stacks` in the constructor: row 1 labels the cart stack because
// that stack also has index 1. Moving a row without its stack puts the wrong title and images on a
// tab.
constexpr std::array<Tab, 4> kTabs{{
    {"首页", "tabbar_home", "tabbar_home_selected"},
    {"购物车", "tabbar_shopCart", "tabbar_shopCart_selected"},
    {"充值", "tabbar_charge", "tabbar_charge_selected"},
    {"个人中心", "tabbar_me", "tabbar_me_selected"},
}};

constexpr kit::Color kSelectedColor = palette::kTab;

void setItemAppearance() {
  // A reference to the shared appearance object, so these settings are not confined to one
  // controller's items. Both states use size 12, so selecting a tab changes the title's colour but
  // not its size.
  auto& item = kit::TabBarItem::appearance();
  kit::TextAttributes normal;
  normal.font = kit::Font::systemFontOfSize(12);
  normal.color = kit::Color::blackColor();
  item.setTitleTextAttributes(normal, kit::ControlState::Normal);
  kit::TextAttributes selected;
  selected.font = kit::Font::systemFontOfSize(12);
  selected.color = kSelectedColor;
  item.setTitleTextAttributes(selected, kit::ControlState::Selected);
}

}  // namespace

TabbarController::TabbarController() {
  auto cart = std::make_shared<ShopCartViewController>();
  cart->setIsHome(true);
  auto charge = std::make_shared<ChargeViewController>();
  charge->setIsHome(true);
  std::vector<kit::ViewControllerPtr> stacks{
      std::make_shared<BaseNavigationController>(std::make_shared<HomeViewController>()),
      std::make_shared<BaseNavigationController>(cart),
      std::make_shared<BaseNavigationController>(charge),
      std::make_shared<BaseNavigationController>(std::make_shared<MineViewController>()),
  };
  setViewControllers(stacks);

  // The bound is the table's size, so `stacks` must hold at least as many entries or the index
  // runs past its end.
  for (std::size_t index = 0; index < kTabs.size(); ++index) {
    auto item = stacks[index]->tabBarItem();
    item->setTitle(kTabs[index].title);
    item->setImage(kit::Image::named(kTabs[index].image));
    item->setSelectedImage(kit::Image::named(kTabs[index].selectedImage));
    item->setImageRenderingMode(kit::ImageRenderingMode::AlwaysOriginal);
  }
  tabBar()->setSelectedImageTintColor(kSelectedColor);
  setItemAppearance();
}

void TabbarController::viewDidLoad() {
  kit::TabBarController::viewDidLoad();
  view()->setBackgroundColor(kit::Color::whiteColor());
}

}  // namespace lz
