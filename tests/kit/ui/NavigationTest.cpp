// Screens in stacks, tabs, presentations and window roots: the appearance hooks in the
// platform's order, alerts that outlive their screen, and the swipe back.
#include "kit/media/Image.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/Font.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/TabBar.h"
#include "kit/ui/TabBarController.h"
#include "kit/ui/TabBarItem.h"
#include "kit/ui/View.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"
#include "support/ScreenDriver.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// A screen that writes its hooks into a shared log.
class LoggingScreen : public kit::ViewController {
 public:
  // The title is set from name_, since the parameter has been moved from by then. The name
  // therefore also appears in the navigation bar, where tests look for it.
  LoggingScreen(std::string name, std::shared_ptr<Log> log) : name_(std::move(name)), log_(std::move(log)) {
    setTitle(name_);
  }
  void viewDidLoad() override { note("didLoad"); }
  void viewWillAppear(bool) override { note("willAppear"); }
  void viewDidAppear(bool) override { note("didAppear"); }
  void viewWillDisappear(bool) override { note("willDisappear"); }
  void viewDidDisappear(bool) override { note("didDisappear"); }
  const std::string& name() const { return name_; }

 private:
  // Writes entries such as "A.didLoad", the form the expected logs use.
  void note(const char* hook) { log_->push_back(name_ + "." + hook); }
  std::string name_;
  // One log for all the screens of a test, so it shows the order of hooks across screens and not
  // just within one.
  std::shared_ptr<Log> log_;
};

// The base screen's swipe rule: delegate of the gesture, enabled above the root only.
class SwipeRuleScreen : public kit::ViewController, public kit::GestureRecognizerDelegate {
 public:
  explicit SwipeRuleScreen(std::string title) { setTitle(std::move(title)); }
  // The rule is worked out anew each time a screen appears: with two screens in the stack the
  // gesture is on, and when the root appears again the count is 1 and it goes off.
  void viewDidAppear(bool animated) override {
    kit::ViewController::viewDidAppear(animated);
    auto nav = navigationController();
    // A screen shown outside a stack has no swipe to set up.
    if (!nav) return;
    auto gesture = nav->interactivePopGestureRecognizer();
    // The gesture belongs to the stack, which outlives its pushed screens, so it gets a weak
    // handle. Each screen that appears takes over as delegate.
    gesture->setDelegate(kit::weakFrom(this));
    gesture->setEnabled(nav->viewControllers().size() > 1);
  }
};

// Gives each test a log of its own and screens that write to it.
class NavigationTest : public ::testing::Test {
 protected:
  std::shared_ptr<Log> log = std::make_shared<Log>();
  std::shared_ptr<LoggingScreen> screen(const std::string& name) { return std::make_shared<LoggingScreen>(name, log); }
  // Returns the hooks noted since the last call and empties the log, so each check sees only what
  // its own step caused. Called without using the result, it drops the setup's hooks.
  Log take() {
    Log out = *log;
    log->clear();
    return out;
  }
};

TEST_F(NavigationTest, PushPopAndPopToRootRunTheHooksInOrder) {
  test::ScreenDriver driver;
  auto a = screen("A");
  auto nav = std::make_shared<kit::NavigationController>(a);
  driver.show(nav);
  EXPECT_EQ(take(), (Log{"A.didLoad", "A.willAppear", "A.didAppear"}));

  auto b = screen("B");
  nav->pushViewController(b, true);
  // Both "will" hooks come before both "did" hooks, with the leaving screen first in each pair. B
  // loads its view only now, when it is about to show.
  EXPECT_EQ(take(), (Log{"A.willDisappear", "B.didLoad", "B.willAppear", "A.didDisappear", "B.didAppear"}));
  EXPECT_EQ(b->navigationController(), nav);

  auto c = screen("C");
  nav->pushViewController(c, true);
  take();
  nav->pushViewController(c, true);  // already in the stack: nothing
  EXPECT_TRUE(take().empty());
  EXPECT_EQ(driver.navigationStack().size(), 3u);

  auto popped = nav->popToRootViewControllerAnimated(true);
  EXPECT_EQ(popped.size(), 2u);
  // B was popped too but was not showing, so it logs nothing. A's view was loaded long ago, so it
  // has no second didLoad.
  EXPECT_EQ(take(), (Log{"C.willDisappear", "A.willAppear", "C.didDisappear", "A.didAppear"}));
  EXPECT_EQ(b->navigationController(), nullptr);
  EXPECT_EQ(nav->popViewControllerAnimated(true), nullptr);  // the root stays
  EXPECT_TRUE(take().empty());
}

TEST_F(NavigationTest, PresentedScreenCoversThePresenterUntilDismissed) {
  test::ScreenDriver driver;
  auto a = screen("A");
  auto nav = std::make_shared<kit::NavigationController>(a);
  driver.show(nav);
  take();
  auto modal = screen("M");
  a->presentViewController(modal, true);
  EXPECT_EQ(take(), (Log{"A.willDisappear", "M.didLoad", "M.willAppear", "A.didDisappear", "M.didAppear"}));
  EXPECT_EQ(driver.topScreen(), modal);
  // A asked for the presentation, but its outermost container, the stack, is the one that
  // presents, so the whole stack is covered.
  EXPECT_EQ(modal->presentingViewController(), nav);
  EXPECT_FALSE(nav->view()->window());  // the presenter's view left the window

  modal->dismissViewControllerAnimated(true);
  // The hooks reach A through the stack that presented, and A appears again without loading a
  // second time.
  EXPECT_EQ(take(), (Log{"M.willDisappear", "A.willAppear", "M.didDisappear", "A.didAppear"}));
  EXPECT_EQ(driver.topScreen(), a);
  EXPECT_EQ(modal->presentingViewController(), nullptr);
}

TEST_F(NavigationTest, RootSwapDropsTheOldStacksAndKeepsAlerts) {
  test::ScreenDriver driver;
  auto a = screen("A");
  // The test keeps no pointer to this stack, so nothing here holds it once the root changes.
  driver.show(std::make_shared<kit::NavigationController>(a));
  auto alert = std::make_shared<kit::AlertView>("提示", "您已退出登录", std::weak_ptr<kit::AlertViewDelegate>(), "OK");
  alert->show();
  take();

  // Held weakly to show that the swap really frees the old root; a shared pointer would keep it
  // alive and spoil the check.
  std::weak_ptr<kit::ViewController> oldRoot = driver.rootScreen();
  auto tabs = std::make_shared<kit::TabBarController>();
  auto home = screen("Home");
  auto mine = screen("Mine");
  tabs->setViewControllers({std::make_shared<kit::NavigationController>(home), std::make_shared<kit::NavigationController>(mine)});
  driver.show(tabs);
  // Only the selected tab's screen loads and appears; Mine logs nothing until its tab is chosen.
  EXPECT_EQ(take(), (Log{"A.willDisappear", "Home.didLoad", "Home.willAppear", "A.didDisappear", "Home.didAppear"}));
  EXPECT_TRUE(oldRoot.expired());
  ASSERT_TRUE(driver.alert());
  EXPECT_EQ(driver.alert()->message(), "您已退出登录");
  EXPECT_TRUE(driver.isShown("您已退出登录"));
  EXPECT_EQ(tabs->selectedIndex(), 0);

  EXPECT_TRUE(driver.pressAlertButton("OK"));
  EXPECT_FALSE(driver.alert());

  EXPECT_TRUE(driver.selectTab(1));
  // Changing tabs runs the hooks in the same order as a push, including the late load of the
  // incoming screen.
  EXPECT_EQ(take(), (Log{"Home.willDisappear", "Mine.didLoad", "Mine.willAppear", "Home.didDisappear", "Mine.didAppear"}));
  EXPECT_EQ(driver.topScreen(), mine);
}

// Folds the alert's tag and the button's index into one number, so a single value shows which
// alert and which button were reported: tag 3 and index 1 give 31.
class AlertRecorder : public kit::AlertViewDelegate {
 public:
  void alertViewClickedButtonAtIndex(kit::AlertView& alert, long index) override {
    clicks.push_back(alert.tag() * 10 + index);
  }
  std::vector<long> clicks;
};

TEST_F(NavigationTest, AlertRaisedByAScreenSurvivesItsPopAndReportsTheIndex) {
  test::ScreenDriver driver;
  auto a = screen("A");
  auto nav = std::make_shared<kit::NavigationController>(a);
  driver.show(nav);
  auto b = screen("B");
  nav->pushViewController(b, true);
  auto recorder = std::make_shared<AlertRecorder>();
  // The cancel button has index 0 and the others follow it, so "确定" is index 1. There is no title,
  // which must stay absent and not turn into an empty text.
  auto alert = std::make_shared<kit::AlertView>(std::nullopt, "确定删除？", recorder, "取消", std::vector<std::string>{"确定"});
  alert->setTag(3);
  alert->show();
  // Removes the screen on top while the alert is up; the alert belongs to neither screen and has
  // to stay.
  nav->popViewControllerAnimated(true);
  driver.pump();
  ASSERT_TRUE(driver.alert());
  EXPECT_FALSE(driver.alert()->title().has_value());
  EXPECT_EQ(driver.alert()->buttonTitles(), (std::vector<std::string>{"取消", "确定"}));
  EXPECT_TRUE(driver.pressAlertButton("确定"));
  EXPECT_EQ(recorder->clicks, (std::vector<long>{31}));
}

TEST_F(NavigationTest, SwipeBackWorksOnlyAboveTheRoot) {
  test::ScreenDriver driver;
  auto root = std::make_shared<SwipeRuleScreen>("root");
  auto nav = std::make_shared<kit::NavigationController>(root);
  driver.show(nav);
  // The root's viewDidAppear has already switched the gesture off, as it is the only screen in the
  // stack.
  EXPECT_FALSE(driver.swipeBack());
  EXPECT_EQ(driver.navigationStack().size(), 1u);

  nav->pushViewController(std::make_shared<SwipeRuleScreen>("second"), true);
  driver.pump();
  EXPECT_TRUE(nav->interactivePopGestureRecognizer()->isEnabled());
  EXPECT_TRUE(driver.swipeBack());
  EXPECT_EQ(driver.topScreen(), root);
  // The swipe made the root appear again, and its hook switched the gesture off without any call
  // from the test.
  EXPECT_FALSE(nav->interactivePopGestureRecognizer()->isEnabled());
  EXPECT_FALSE(driver.swipeBack());
}

TEST_F(NavigationTest, BackButtonAndBarItemsAreTappable) {
  test::ScreenDriver driver;
  auto a = screen("A");
  auto nav = std::make_shared<kit::NavigationController>(a);
  driver.show(nav);
  auto b = screen("B");
  nav->pushViewController(b, true);
  driver.pump();
  EXPECT_TRUE(driver.isShown("B"));  // the title
  EXPECT_TRUE(driver.tapBack());     // the system back button
  EXPECT_EQ(driver.topScreen(), a);

  int taps = 0;
  // The action counts into a local variable by reference, which is sound because the tap comes
  // while the test is still running.
  a->navigationItem()->setRightBarButtonItem(
      std::make_shared<kit::BarButtonItem>("保存", kit::BarButtonItemStyle::Plain, [&taps] { ++taps; }));
  // Lets the bar lay out the new item, so there is a button for the tap to find.
  driver.pump();
  EXPECT_TRUE(driver.tap("保存"));
  EXPECT_EQ(taps, 1);
}

TEST_F(NavigationTest, TextBarItemsTakeTheirOwnFontAndColourElseSeventeenPointsInTheTint) {
  test::ScreenDriver driver;
  auto a = screen("A");
  auto nav = std::make_shared<kit::NavigationController>(a);
  // The plain item has no colour of its own and has to take this one; the unusual value cannot be
  // mistaken for a default.
  nav->navigationBar()->setTintColor(kit::Color::rgb(1, 2, 3));
  driver.show(nav);
  auto plain = std::make_shared<kit::BarButtonItem>("编辑", kit::BarButtonItemStyle::Plain);
  auto styled = std::make_shared<kit::BarButtonItem>("余额明细", kit::BarButtonItemStyle::Plain);
  styled->setTitleTextAttributes({kit::Font::systemFontOfSize(14), kit::Color::whiteColor()});
  a->navigationItem()->setLeftBarButtonItem(plain);
  a->navigationItem()->setRightBarButtonItem(styled);
  driver.pump();
  // The bar hands out its item views as general views, so the cast also checks that text items are
  // shown as buttons; the assertion below stops the test if either is not.
  auto left = std::dynamic_pointer_cast<kit::Button>(nav->navigationBar()->leftItemView());
  auto right = std::dynamic_pointer_cast<kit::Button>(nav->navigationBar()->rightItemView());
  ASSERT_TRUE(left && right);
  EXPECT_EQ(left->titleLabel()->font().pointSize(), 17);
  EXPECT_EQ(left->currentTitleColor(), kit::Color::rgb(1, 2, 3));
  EXPECT_EQ(right->titleLabel()->font().pointSize(), 14);
  EXPECT_EQ(right->currentTitleColor(), kit::Color::whiteColor());
}

// What a bar will show with other items on top (a swipe back shows it coming) is what it
// shows once the stack has them: the same texts in the same places, fonts and colours, the
// bar's own title look and the tint it takes from the views it lies in included.
TEST_F(NavigationTest, ABarsLookWithTheItemsBelowIsWhatItShowsOnceTheyAreOnTop) {
  test::ScreenDriver driver;
  auto first = screen("First");
  auto second = screen("Second");
  second->navigationItem()->setRightBarButtonItem(
      std::make_shared<kit::BarButtonItem>("Edit", kit::BarButtonItemStyle::Plain));
  auto stack = std::make_shared<kit::NavigationController>(first);
  // The title's look is set on the bar itself, while the tint is set on the stack's view and
  // reaches the bar only from above. The bar made by withItems lies in no window, so it must bring
  // both along.
  stack->navigationBar()->setTitleTextAttributes({kit::Font::boldSystemFontOfSize(20), kit::Color::redColor()});
  stack->view()->setTintColor(kit::Color::greenColor());
  driver.show(stack);
  stack->pushViewController(second, false);
  // A third screen on top means that one pop leaves Second showing with First below it, the very
  // pair handed to withItems.
  stack->pushViewController(screen("Third"), false);
  driver.pump();
  auto bar = stack->navigationBar();
  // The first argument is the item to show as the top one, the second the item below it, which
  // supplies the back button's title.
  auto coming = bar->withItems(second->navigationItem(), first->navigationItem());
  EXPECT_EQ(bar->titleLabel()->text(), "Third") << "the bar itself is untouched";
  // Without animation, so the real bar is at its final places when the two are compared.
  stack->popViewControllerAnimated(false);
  driver.pump();
  ASSERT_EQ(bar->titleLabel()->text(), "Second");
  EXPECT_EQ(coming->titleLabel()->text(), "Second");
  EXPECT_EQ(coming->titleLabel()->frame(), bar->titleLabel()->frame());
  EXPECT_EQ(coming->titleLabel()->font(), bar->titleLabel()->font());
  EXPECT_EQ(coming->titleLabel()->textColor(), kit::Color::redColor());
  ASSERT_TRUE(coming->backButton() && bar->backButton());
  EXPECT_EQ(coming->backButton()->currentTitle(), "First");
  EXPECT_EQ(coming->backButton()->frame(), bar->backButton()->frame());
  EXPECT_EQ(coming->backButton()->currentTitleColor(), kit::Color::greenColor());
  ASSERT_TRUE(coming->rightItemView() && bar->rightItemView());
  EXPECT_EQ(coming->rightItemView()->frame(), bar->rightItemView()->frame());
  const auto edit = std::static_pointer_cast<kit::Button>(coming->rightItemView());
  EXPECT_EQ(edit->currentTitleColor(), kit::Color::greenColor());
  // The bar that was compared never joined the window, so its look cannot have come from lying
  // there.
  EXPECT_EQ(coming->window(), nullptr);
}

// Where the screen below's title goes as a slide makes it the back item: onto the back item's
// text, else just after what the left items show (the app's back chevron is a picture in a
// 44-point button), else to the bar's margin.
TEST_F(NavigationTest, TheTitleBelowGoesToTheBackItemsTextElseJustAfterTheLeftItems) {
  test::ScreenDriver driver;
  auto stack = std::make_shared<kit::NavigationController>(screen("First"));
  driver.show(stack);
  // An item of its own, not tied to any screen, since withItems needs only the items.
  const auto below = std::make_shared<kit::NavigationItem>();
  below->setTitle("First");
  const auto chevron = kit::Image::filled(12, 20, 255, 255, 255);
  ASSERT_EQ(chevron->size().width, 12);
  struct Case {
    const char* name;
    std::function<void(kit::NavigationItem&)> setUp;
    std::optional<double> x;  // none: where the back button's text starts
  };
  // In the picture case the 12-point image is centred in its 44-point button, so it ends (44 - 12)
  // / 2 + 12 = 28 points after the margin, and the title starts one item spacing later. With the
  // back button hidden nothing stands on the left, and the margin itself is the place.
  const Case cases[] = {
      {"a back button", [](kit::NavigationItem&) {}, std::nullopt},
      {"a picture as the left item",
       [&](kit::NavigationItem& top) {
         top.setLeftBarButtonItem(std::make_shared<kit::BarButtonItem>(chevron, kit::BarButtonItemStyle::Plain));
       },
       kit::NavigationBar::kEdgeMargin + (44 - 12) / 2.0 + 12 + kit::NavigationBar::kItemSpacing},
      {"no back item", [](kit::NavigationItem& top) { top.setHidesBackButton(true); }, kit::NavigationBar::kEdgeMargin},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto top = std::make_shared<kit::NavigationItem>();
    top->setTitle("Second");
    c.setUp(*top);
    // Each case gets a fresh bar, so no item of an earlier case remains in it.
    const auto bar = stack->navigationBar()->withItems(top, below);
    if (c.x) {
      EXPECT_DOUBLE_EQ(bar->backTitleX(), *c.x);
      continue;
    }
    ASSERT_TRUE(bar->backButton());
    const auto text = bar->backButton()->titleLabel();
    // If the text began at the button's very edge, the next check could not tell the text's place
    // from the button's.
    EXPECT_GT(text->frame().minX(), 0) << "the text inside its button";
    // The text's frame is measured inside the button, so the button's own x is added to get a
    // place in the bar.
    EXPECT_DOUBLE_EQ(bar->backTitleX(), bar->backButton()->frame().minX() + text->frame().minX());
  }
}

TEST_F(NavigationTest, PushedScreenHidesTheTabBarUntilTheStackIsBackAtItsRoot) {
  test::ScreenDriver driver;
  auto tabs = std::make_shared<kit::TabBarController>();
  auto home = screen("Home");
  auto nav = std::make_shared<kit::NavigationController>(home);
  tabs->setViewControllers({nav});
  driver.show(tabs);
  EXPECT_TRUE(tabs->isTabBarShown());
  auto detail = screen("Detail");
  // Set before the push, as the flag is about what happens when the screen is pushed.
  detail->setHidesBottomBarWhenPushed(true);
  nav->pushViewController(detail, true);
  driver.pump();
  EXPECT_FALSE(tabs->isTabBarShown());
  // The bar has left the window altogether, not just been covered, and the pushed screen's view
  // reaches down to 667 in its place.
  EXPECT_FALSE(tabs->tabBar()->window());
  EXPECT_EQ(detail->view()->frame().maxY(), 667);
  nav->popViewControllerAnimated(true);
  driver.pump();
  EXPECT_TRUE(tabs->isTabBarShown());
  // The pop alone brings the bar back; nothing resets the flag on the popped screen.
  EXPECT_TRUE(tabs->tabBar()->window());
}

TEST_F(NavigationTest, ContentStartsBelowTheBarOnlyWhenItDoesNotExtendUnderIt) {
  test::ScreenDriver driver;
  auto a = screen("A");
  auto nav = std::make_shared<kit::NavigationController>(a);
  driver.show(nav);
  // By default the content runs under the bar and fills the whole screen.
  EXPECT_EQ(a->view()->frame(), kit::Rect(0, 0, 375, 667));
  a->setEdgesForExtendedLayout(kit::RectEdge::None);
  driver.pump();
  // The status bar's 20 points and the bar's 44 make 64, which leaves 667 - 64 = 603 for the
  // content.
  EXPECT_EQ(a->view()->frame(), kit::Rect(0, 64, 375, 603));
  nav->setNavigationBarHidden(true, true);
  driver.pump();
  // The edges are still None, but with the bar hidden there is nothing left to stay below.
  EXPECT_EQ(a->view()->frame(), kit::Rect(0, 0, 375, 667));
}

TEST_F(NavigationTest, AnOpaqueBarImageKeepsContentBelowTheBarUnlessSetTranslucent) {
  test::ScreenDriver driver;
  // These settings are shared by the bars of the whole run, so the last line takes the image away
  // again; otherwise later tests would find their content starting at 64.
  auto& look = kit::NavigationBar::appearance();
  look.setBackgroundImage(kit::Image::filled(10, 10, 20, 40, 60));
  auto a = screen("A");
  auto nav = std::make_shared<kit::NavigationController>(a);
  driver.show(nav);
  EXPECT_EQ(a->view()->frame(), kit::Rect(0, 64, 375, 603));

  // A direct setting on the bar wins over what its opaque image implies. The stack's view is then
  // marked for layout, so that the next pump works out the content's frame again.
  nav->navigationBar()->setTranslucent(true);
  nav->view()->setNeedsLayout();
  driver.pump();
  EXPECT_EQ(a->view()->frame(), kit::Rect(0, 0, 375, 667));

  // The last argument makes the image half transparent, which by itself lets content run under the
  // bar, with no call to setTranslucent. A new stack is built so that its bar starts from this
  // image.
  look.setBackgroundImage(kit::Image::filled(10, 10, 20, 40, 60, 128));
  auto b = screen("B");
  auto seeThrough = std::make_shared<kit::NavigationController>(b);
  driver.show(seeThrough);
  EXPECT_EQ(b->view()->frame(), kit::Rect(0, 0, 375, 667));
  look.setBackgroundImage(nullptr);
}

}  // namespace
