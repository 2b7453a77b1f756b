// Alerts, action sheets and alert controllers as the screens use them, and the look of tab
// items and bars set once for the whole app.
#include "kit/ui/ActionSheet.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TabBar.h"
#include "kit/ui/TabBarController.h"
#include "kit/ui/TabBarItem.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"
#include "support/ScreenDriver.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Shows sheets, alerts and tabs through a ScreenDriver, acts on them by title or index and checks
// what reaches the delegate, the action handler or the window. SheetScreen is the delegate of both
// sheets in the first test: each click adds one entry to picks and one to indices, so the two stay
// in step. The application object and the appearance objects are shared by the whole process, so
// what a test sets there is not tied to its own screens.
class SheetScreen : public kit::ViewController, public kit::ActionSheetDelegate {
 public:
  void actionSheetClickedButtonAtIndex(kit::ActionSheet& sheet, long index) override {
    picks.push_back(sheet.buttonTitleAtIndex(index));
    indices.push_back(index);
  }
  std::vector<std::string> picks;
  std::vector<long> indices;
};

TEST(ActionSheetTest, ButtonIndicesFollowThePlatformOrder) {
  test::ScreenDriver driver;
  auto screen = std::make_shared<SheetScreen>();
  driver.show(screen);

  // Made with its choices: they come first, cancel last.
  auto avatar = std::make_shared<kit::ActionSheet>("请选择上传方式", kit::weakFrom(screen.get()), "取消", std::nullopt,
                                                   std::vector<std::string>{"拍照", "从相册中选择"});
  // Two choices hold 0 and 1, so cancel gets 2; the tap on the second choice below must then
  // report 1.
  EXPECT_EQ(avatar->cancelButtonIndex(), 2);
  avatar->showInView(screen->view());
  EXPECT_TRUE(driver.isShown("请选择上传方式"));
  EXPECT_TRUE(driver.tap("从相册中选择"));
  EXPECT_EQ(screen->indices, (std::vector<long>{1}));
  EXPECT_FALSE(driver.alert());

  // Made with only cancel, choices added later: cancel is 0, the choices 1 on.
  auto levels = std::make_shared<kit::ActionSheet>("选择等级", kit::weakFrom(screen.get()), "取消");
  levels->addButtonWithTitle("一级");
  levels->addButtonWithTitle("二级");
  EXPECT_EQ(levels->cancelButtonIndex(), 0);
  levels->showInView(screen->view());
  EXPECT_TRUE(driver.pressAlertButton("二级"));
  // The screen still holds the first sheet's pick, so indices is now {1, 2} and only the last
  // entry belongs to this sheet.
  EXPECT_EQ(screen->indices.back(), 2);
  EXPECT_EQ(screen->picks.back(), "二级");
}

TEST(AlertTest, LaterAlertShowsOnTopAndTheEarlierReturnsAfterIt) {
  test::ScreenDriver driver;
  driver.show(std::make_shared<kit::ViewController>());
  auto first = std::make_shared<kit::AlertView>("", "手机号或密码错误", std::weak_ptr<kit::AlertViewDelegate>(), "OK");
  auto second = std::make_shared<kit::AlertView>("提示", "验证码错误", std::weak_ptr<kit::AlertViewDelegate>(), "OK");
  first->show();
  second->show();
  EXPECT_EQ(driver.alert(), second);
  EXPECT_FALSE(driver.isShown("手机号或密码错误"));
  EXPECT_EQ(first->title(), "");  // empty, not absent
  // Both alerts have an OK button, so this press shows that the one on top takes it: second goes
  // and first is left.
  driver.pressAlertButton("OK");
  EXPECT_EQ(driver.alert(), first);
  EXPECT_TRUE(driver.isShown("手机号或密码错误"));
  // By index this time: OK is the only button, hence 0. The L makes it a long, since a bare 0 is
  // also a null pointer constant and could suit a text parameter.
  driver.pressAlertButton(0L);
  EXPECT_TRUE(driver.alerts().empty());
}

TEST(AlertTest, AlertControllerRunsTheTappedActionOnly) {
  test::ScreenDriver driver;
  auto screen = std::make_shared<kit::ViewController>();
  driver.show(screen);
  std::vector<std::string> ran;
  auto alert = kit::AlertController::alertControllerWithTitle("提示", "确定取消订单？", kit::AlertControllerStyle::Alert);
  alert->addAction(std::make_shared<kit::AlertAction>("取消", kit::AlertActionStyle::Cancel));
  // The handler keeps a reference to ran, so the button has to be pressed while ran is in scope.
  alert->addAction(std::make_shared<kit::AlertAction>("确定", kit::AlertActionStyle::Default,
                                                      [&](kit::AlertAction& a) { ran.push_back(a.title()); }));
  screen->presentViewController(alert, true);
  EXPECT_FALSE(screen->presentedViewController());  // shown on the window, not as a screen
  ASSERT_TRUE(driver.alert());
  EXPECT_EQ(driver.alert()->message(), "确定取消订单？");
  EXPECT_TRUE(driver.pressAlertButton("确定"));
  EXPECT_EQ(ran, (std::vector<std::string>{"确定"}));
}

TEST(ApplicationTest, OpenedURLsAreRecordedAndOnlyKnownSchemesOpen) {
  test::ScreenDriver driver;
  auto& app = kit::Application::sharedApplication();
  EXPECT_FALSE(app.canOpenURL("mqq://im/chat?chat_type=wpa&uin=1"));
  // Refused, yet it still heads the list checked below: a URL is recorded whether or not it opens.
  // The canOpenURL call before it leaves no entry.
  EXPECT_FALSE(app.openURL("tel://10086"));
  app.setCanOpenScheme("mqq", true);
  EXPECT_TRUE(app.openURL("mqq://im/chat?chat_type=wpa&uin=1"));
  EXPECT_EQ(driver.openedURLs(), (std::vector<std::string>{"tel://10086", "mqq://im/chat?chat_type=wpa&uin=1"}));
  app.setApplicationIconBadgeNumber(0);
  EXPECT_EQ(app.applicationIconBadgeNumber(), 0);
  EXPECT_TRUE(driver.window().isKeyWindow());
}

class LightScreen : public kit::ViewController {
 public:
  kit::StatusBarStyle preferredStatusBarStyle() const override { return kit::StatusBarStyle::LightContent; }
};

class TopDecidesNavigation : public kit::NavigationController {
 public:
  using kit::NavigationController::NavigationController;
  // Passes the status bar question on to the controller on top of the stack, which lets
  // LightScreen's answer reach the window once its tab is selected.
  std::shared_ptr<kit::ViewController> childViewControllerForStatusBarStyle() const override {
    return topViewController();
  }
};

TEST(AppearanceTest, TabItemsAndBarsTakeTheSharedLookUnlessTheyHaveTheirOwn) {
  test::ScreenDriver driver;
  const kit::Color blue = kit::Color::rgb(78, 146, 227);
  kit::TabBarItem::appearance().setTitleTextAttributes({kit::Font::systemFontOfSize(12), kit::Color::blackColor()},
                                                       kit::ControlState::Normal);
  kit::TabBarItem::appearance().setTitleTextAttributes({kit::Font::systemFontOfSize(12), blue},
                                                       kit::ControlState::Selected);
  auto tabs = std::make_shared<kit::TabBarController>();
  auto home = std::make_shared<kit::ViewController>();
  auto cart = std::make_shared<LightScreen>();
  auto cartStack = std::make_shared<TopDecidesNavigation>(cart);
  // The first tab is a plain stack around a plain controller, so the window starts at Default and
  // turns light with the second.
  tabs->setViewControllers({std::make_shared<kit::NavigationController>(home), cartStack});
  auto item = std::make_shared<kit::TabBarItem>("购物车", kit::Image::named("tabbar_shopCart"),
                                                kit::Image::named("tabbar_shopCart_selected"));
  item->setImageRenderingMode(kit::ImageRenderingMode::AlwaysOriginal);
  cartStack->setTabBarItem(item);
  tabs->tabBar()->setSelectedImageTintColor(blue);
  driver.show(tabs);
  EXPECT_EQ(driver.window().preferredStatusBarStyle(), kit::StatusBarStyle::Default);
  EXPECT_TRUE(driver.selectTab(1));
  EXPECT_EQ(driver.window().preferredStatusBarStyle(), kit::StatusBarStyle::LightContent);

  auto button = tabs->tabBar()->itemButtons()[1];
  EXPECT_EQ(button->currentTitle(), "购物车");
  EXPECT_EQ(button->currentTitleColor(), blue);
  // The bar has a tint for selected images, but with AlwaysOriginal the button must show the
  // item's own selected image.
  EXPECT_EQ(button->currentImage(), item->selectedImage());
  // Tab 1 is selected, so tab 0 shows the Normal colour; its item was given no attributes of its
  // own.
  EXPECT_EQ(tabs->tabBar()->itemButtons()[0]->currentTitleColor(), kit::Color::blackColor());
  EXPECT_EQ(item->titleTextAttributesForState(kit::ControlState::Selected).font, kit::Font::systemFontOfSize(12));

  kit::NavigationBar::appearance().setTitleTextAttributes({kit::Font::boldSystemFontOfSize(20), kit::Color::whiteColor()});
  auto bar = std::make_shared<kit::NavigationBar>();
  EXPECT_EQ(bar->titleTextAttributes().font, kit::Font::boldSystemFontOfSize(20));
  // Only the colour is given here. Attributes merge field by field: red comes from the bar, the
  // absent font still from the shared look.
  bar->setTitleTextAttributes({std::nullopt, kit::Color::redColor()});
  EXPECT_EQ(bar->titleTextAttributes().color, kit::Color::redColor());
  EXPECT_EQ(bar->titleTextAttributes().font, kit::Font::boldSystemFontOfSize(20));
  // Puts the shared look back, or bars and items made by later tests in this process would take
  // it. The checks above are EXPECT, so a failed one does not skip this.
  kit::NavigationBar::appearance().setTitleTextAttributes({});
  kit::TabBarItem::appearance() = kit::TabBarItem();
}

}  // namespace
