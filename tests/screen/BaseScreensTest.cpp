/*
 * Exercises what screens inherit from the base controllers: swipe-back, tab bar hiding, the back
 * button, keyboard dismissal, layout edges, rotation and the look of the bars. Most cases show a
 * controller tree through the fixture's ScreenDriver, change it by pushes or simulated touches,
 * and then compare the driver's view of the result with the controllers' own properties. A push is
 * followed by a pump before anything is asserted. Two small screens add what the plain base lacks:
 * a text field with a counted back action, and a set of orientation answers that differ from the
 * base.
 */
#include "screen/BaseNavigationController.h"
#include "screen/BaseViewController.h"
#include "shell/TabbarController.h"

#include "kit/ui/Application.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/TabBarController.h"
#include "kit/ui/TextField.h"
#include "support/ScreenDriver.h"

#include <gtest/gtest.h>

#include <memory>

namespace lz {
namespace {

// A screen with a text field at the top and empty space below it.
class FormScreen : public BaseViewController {
 public:
  void viewDidLoad() override {
    BaseViewController::viewDidLoad();
    // Red is a marker: the keyboard test expects white once the screen is up, so it would fail if
    // appearing left the colour alone.
    view()->setBackgroundColor(kit::Color::redColor());  // the base paints white on appearing
    // Covers x 20 to 220 and y 100 to 140. The keyboard test taps (300, 500) as empty space, so
    // the field must stay clear of that point.
    field = std::make_shared<kit::TextField>(kit::Rect(20, 100, 200, 40));
    field->setPlaceholder("请输入手机号码");
    view()->addSubview(field);
    setupBackButton();
  }
  // Counts the press, then lets the base do the pop. Without the base call the tests would see a
  // press but stay on this screen.
  void backAction() override {
    ++backPresses;
    BaseViewController::backAction();
  }
  std::shared_ptr<kit::TextField> field;
  // Rises only in backAction, so a 1 after tapBack shows that the button reached this override and
  // did so once.
  int backPresses = 0;
};

// googletest builds a new fixture for each test, so driver_ carries no controller tree from one
// case to the next.
class BaseScreensTest : public ::testing::Test {
 protected:
  test::ScreenDriver driver_;
};

// The gesture follows the depth of the stack: off at depth 1, on at depth 2, off again once the
// swipe has brought it back to 1. Each state is checked twice, by the recogniser's flag and by
// whether a swipe does anything.
TEST_F(BaseScreensTest, SwipeBackWorksOnlyAboveTheRootOfAStack) {
  auto root = std::make_shared<BaseViewController>();
  auto stack = std::make_shared<BaseNavigationController>(root);
  driver_.show(stack);
  EXPECT_FALSE(stack->interactivePopGestureRecognizer()->isEnabled());
  EXPECT_FALSE(driver_.swipeBack());
  EXPECT_EQ(driver_.navigationStack().size(), 1u);

  stack->pushViewController(std::make_shared<BaseViewController>(), true);
  driver_.pump();
  EXPECT_TRUE(stack->interactivePopGestureRecognizer()->isEnabled());
  EXPECT_TRUE(driver_.swipeBack());
  EXPECT_EQ(driver_.topScreen(), root);
  EXPECT_FALSE(stack->interactivePopGestureRecognizer()->isEnabled()) << "decided again on every appearance";
  EXPECT_FALSE(driver_.swipeBack());
}

// The stack grows to three screens and shrinks again. The bar must stay hidden at depths 3 and 2
// and return only at depth 1.
TEST_F(BaseScreensTest, TheTabBarHidesAboveAStacksRootAndComesBack) {
  auto tabs = std::make_shared<TabbarController>();
  driver_.show(tabs);
  EXPECT_TRUE(tabs->isTabBarShown());
  auto home = std::dynamic_pointer_cast<BaseNavigationController>(tabs->selectedViewController());
  // Stops the test here if the selected tab is not a BaseNavigationController, because the lines
  // below dereference home.
  ASSERT_TRUE(home);
  EXPECT_FALSE(home->topViewController()->hidesBottomBarWhenPushed());

  auto pushed = std::make_shared<FormScreen>();
  home->pushViewController(pushed, true);
  driver_.pump();
  // Neither FormScreen nor this test sets the flag, so it has to come from the base classes. The
  // root above still has it false.
  EXPECT_TRUE(pushed->hidesBottomBarWhenPushed());
  EXPECT_FALSE(tabs->isTabBarShown());

  home->pushViewController(std::make_shared<BaseViewController>(), true);
  driver_.pump();
  EXPECT_FALSE(tabs->isTabBarShown());
  // Takes the stack from 3 screens to 2. One pop is not enough to bring the bar back, because a
  // pushed screen is still on top.
  EXPECT_TRUE(driver_.swipeBack());
  EXPECT_FALSE(tabs->isTabBarShown());

  // FormScreen is on top now, and it set up a back button in viewDidLoad, so this pop goes through
  // backAction and leaves the root alone on the stack.
  EXPECT_TRUE(driver_.tapBack());
  EXPECT_EQ(pushed->backPresses, 1);
  EXPECT_EQ(driver_.navigationStack().size(), 1u);
  EXPECT_TRUE(tabs->isTabBarShown());
}

TEST_F(BaseScreensTest, BackButtonShowsTheBackImageAndPops) {
  auto root = std::make_shared<BaseViewController>();
  auto stack = std::make_shared<BaseNavigationController>(root);
  driver_.show(stack);
  auto form = std::make_shared<FormScreen>();
  stack->pushViewController(form, true);
  driver_.pump();
  auto item = form->navigationItem()->leftBarButtonItem();
  // Both checks are assertions that end the test, since the item and then its image are
  // dereferenced next.
  ASSERT_TRUE(item);
  ASSERT_TRUE(item->image());
  EXPECT_EQ(item->image()->name(), "back");
  EXPECT_TRUE(driver_.tapBack());
  EXPECT_EQ(form->backPresses, 1);
  EXPECT_EQ(driver_.topScreen(), root);
}

// The tap recogniser lives only as long as the keyboard: absent before, one while it is up, gone
// after. Left in place, it would go on catching taps meant for the screen's content.
TEST_F(BaseScreensTest, TapOnEmptySpaceHidesTheKeyboardOnlyWhileItIsUp) {
  auto form = std::make_shared<FormScreen>();
  driver_.show(std::make_shared<BaseNavigationController>(form));
  EXPECT_EQ(form->view()->backgroundColor(), kit::Color::whiteColor());

  const kit::Point emptySpace{300, 500};
  EXPECT_FALSE(driver_.tapAt(emptySpace)) << "no recogniser while the keyboard is down";

  EXPECT_TRUE(driver_.tap(form->field));
  ASSERT_TRUE(driver_.isKeyboardVisible());
  // Exactly one: a second recogniser would mean that showing the keyboard adds without checking.
  EXPECT_EQ(form->view()->gestureRecognizers().size(), 1u);
  EXPECT_TRUE(driver_.tapAt(emptySpace));
  EXPECT_FALSE(driver_.isKeyboardVisible());
  EXPECT_TRUE(form->view()->gestureRecognizers().empty());
  EXPECT_FALSE(driver_.tapAt(emptySpace));

  // Typing comes after the recogniser has been added and removed once, so leftovers of that round
  // that blocked the field would show here.
  EXPECT_TRUE(driver_.type(form->field, "138"));
  EXPECT_EQ(form->field->text(), "138") << "the field still takes taps and typing";
}

// One setter drives two properties. The screen is never shown, so the setter has to change both at
// once and not wait for the view to appear. True goes first, so that the values after false are a
// real change and not just defaults.
TEST_F(BaseScreensTest, NonExtendedLayoutKeepsContentBelowTheBars) {
  auto screen = std::make_shared<BaseViewController>();
  screen->setIsExtendLayout(true);
  EXPECT_EQ(screen->edgesForExtendedLayout(), kit::RectEdge::All);
  EXPECT_TRUE(screen->automaticallyAdjustsScrollViewInsets());
  screen->setIsExtendLayout(false);
  EXPECT_EQ(screen->edgesForExtendedLayout(), kit::RectEdge::None);
  EXPECT_FALSE(screen->automaticallyAdjustsScrollViewInsets());
}

// A screen with its own status-bar style and orientations.
class LandscapeScreen : public BaseViewController {
 public:
  kit::StatusBarStyle preferredStatusBarStyle() const override { return kit::StatusBarStyle::Default; }
  // Landscape differs from the Portrait that the stack reports over a plain base screen, so the
  // stack can only have got this answer from its top screen.
  kit::InterfaceOrientationMask supportedInterfaceOrientations() const override {
    return kit::InterfaceOrientationMask::Landscape;
  }
  kit::InterfaceOrientation preferredInterfaceOrientationForPresentation() const override {
    return kit::InterfaceOrientation::LandscapeRight;
  }
};

TEST_F(BaseScreensTest, TheTopScreenDecidesRotationAndStatusBarAndBarsShareOneLook) {
  // Sets up the app-wide status-bar style and bar look, and runs before the test builds either
  // navigation controller, so both bars can pick the look up.
  BaseNavigationController::load();
  EXPECT_EQ(kit::Application::sharedApplication().statusBarStyle(), kit::StatusBarStyle::LightContent);
  auto stack = std::make_shared<BaseNavigationController>(std::make_shared<BaseViewController>());
  driver_.show(stack);
  // The answer with a plain base screen on top, taken before the push so that the change to
  // Landscape can be put down to the new top screen.
  EXPECT_EQ(stack->supportedInterfaceOrientations(), kit::InterfaceOrientationMask::Portrait);
  EXPECT_EQ(stack->preferredInterfaceOrientationForPresentation(), kit::InterfaceOrientation::Portrait);
  auto top = std::make_shared<LandscapeScreen>();
  stack->pushViewController(top, false);
  driver_.pump();
  EXPECT_TRUE(stack->shouldAutorotate());
  EXPECT_EQ(stack->supportedInterfaceOrientations(), kit::InterfaceOrientationMask::Landscape);
  EXPECT_EQ(stack->preferredInterfaceOrientationForPresentation(), kit::InterfaceOrientation::LandscapeRight);
  EXPECT_EQ(stack->childViewControllerForStatusBarStyle(), top);

  // A stock kit controller that is never shown. Its bar must match the one in the
  // BaseNavigationController, which shows that the look belongs to bars in general and not to that
  // subclass.
  auto plain = std::make_shared<kit::NavigationController>(std::make_shared<BaseViewController>());
  for (const auto& bar : {stack->navigationBar(), plain->navigationBar()}) {
    ASSERT_TRUE(bar->backgroundImage());
    EXPECT_EQ(bar->backgroundImage()->name(), "common_bg");
    EXPECT_EQ(bar->itemTintColor(), kit::Color::whiteColor());
    EXPECT_EQ(bar->titleTextAttributes().font, kit::Font::boldSystemFontOfSize(20));
    EXPECT_EQ(bar->titleTextAttributes().color, kit::Color::whiteColor());
  }
}

}  // namespace
}  // namespace lz
