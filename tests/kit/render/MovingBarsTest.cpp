// Bars that belong to one screen move with it: the tab bar of a tab's root slides away under a
// pushed screen that hides it and comes back with the root on a pop or a swipe back, never
// over the screen leaving; a navigation bar that only one of the two screens shows comes in
// or goes out with that screen. A screen a swipe back reveals is laid out and drawn as a pop
// would show it.
#include "PixelProbe.h"
#include "kit/foundation/Clock.h"
#include "kit/foundation/RunLoop.h"
#include "kit/render/Renderer.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ScreenTransition.h"
#include "kit/ui/TabBar.h"
#include "kit/ui/TabBarController.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"
#include "support/ScreenDriver.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace kit {
namespace {

using testing::findPixels;


// A screen in one colour that shows or hides its stack's bar when it appears, and whose
// marker appears only after a layout pass that comes a turn after it appeared (as a list
// filled by a reply).
class PlainScreen : public ViewController {
 public:
  PlainScreen(Color colour, bool showsBar) : colour_(colour), showsBar_(showsBar) {}

  void viewDidLoad() override {
    ViewController::viewDidLoad();
    view()->setBackgroundColor(colour_);
  }
  void viewWillAppear(bool animated) override {
    ViewController::viewWillAppear(animated);
    ++willAppear;
    if (auto stack = navigationController()) stack->setNavigationBarHidden(!showsBar_, animated);
    if (!markerColour) return;
    std::weak_ptr<View> weak = view();
    const Color marker = *markerColour;
    RunLoop::main().post([weak, marker] {
      auto shown = weak.lock();
      if (!shown) return;
      auto filled = std::make_shared<MarkedView>(marker);
      shown->addSubview(filled);
      filled->setNeedsLayout();
    });
  }
  void viewDidAppear(bool animated) override {
    ViewController::viewDidAppear(animated);
    ++didAppear;
  }

  std::optional<Color> markerColour;
  int willAppear = 0;
  int didAppear = 0;

 private:
  // Takes its place and colour in its first layout pass.
  class MarkedView : public View {
   public:
    explicit MarkedView(Color colour) : colour_(colour) {}
    void layoutSubviews() override {
      View::layoutSubviews();
      if (auto parent = superview()) setFrame(Rect(0, 200, parent->bounds().width(), 200));
      setBackgroundColor(colour_);
    }

   private:
    Color colour_;
  };

  Color colour_;
  bool showsBar_;
};

class MovingBarsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = std::make_shared<PlainScreen>(Color::redColor(), true);
    stack_ = std::make_shared<NavigationController>(root_);
    stack_->navigationBar()->setBarTintColor(Color::greenColor());
    stack_->navigationBar()->setTranslucent(false);
    tabs_ = std::make_shared<TabBarController>();
    tabs_->tabBar()->setBarTintColor(Color::greenColor());
    tabs_->tabBar()->setTranslucent(false);
    tabs_->setViewControllers({stack_, std::make_shared<PlainScreen>(Color::whiteColor(), true)});
    driver_.show(tabs_);
    driver_.pump();
  }

  std::shared_ptr<PlainScreen> pushHidingTheTabBar(bool showsBar = true) {
    auto pushed = std::make_shared<PlainScreen>(Color::blueColor(), showsBar);
    pushed->setHidesBottomBarWhenPushed(true);
    stack_->pushViewController(pushed, true);
    driver_.pump();
    return pushed;
  }

  static bool reddish(const Color& c) { return c.red255() > 180 && c.green255() < 60 && c.blue255() < 60; }
  static bool bluish(const Color& c) { return c.blue255() > 180 && c.red255() < 60 && c.green255() < 60; }
  // Green, also under the dimming of a screen below a slide.
  static bool greenish(const Color& c) { return c.green255() > 100 && c.red255() < 60 && c.blue255() < 60; }

  Canvas picture() { return renderer_.render(driver_.window(), Clock::now()); }
  double width() const { return driver_.window().bounds().width(); }
  double height() const { return driver_.window().bounds().height(); }
  // A strip across the tab bar's place, and one across the navigation bar's.
  Rect tabBarStrip(double from, double to) const { return Rect(from, height() - 25, to - from, 2); }
  Rect navigationBarStrip(double from, double to) const { return Rect(from, 40, to - from, 2); }

  test::ScreenDriver driver_;
  Renderer renderer_{1};
  std::shared_ptr<PlainScreen> root_;
  std::shared_ptr<NavigationController> stack_;
  std::shared_ptr<TabBarController> tabs_;
};

TEST_F(MovingBarsTest, TheTabBarSlidesAwayWithTheRootUnderAPushedScreen) {
  pushHidingTheTabBar();
  driver_.advance(ScreenTransition::kDuration / 2);
  const Canvas halfway = picture();
  // Halfway the pushed screen's left edge is in the middle; the root and its bar have moved
  // a sixth of the width to the left.
  const auto bar = findPixels(halfway, tabBarStrip(0, width()), greenish);
  EXPECT_GT(bar.count, 0) << "the tab bar still shows with the root";
  EXPECT_LT(bar.maxX, width() / 2) << "under the pushed screen";
  EXPECT_GT(findPixels(halfway, tabBarStrip(width() / 2 + 2, width()), bluish).count, 0);
  driver_.advance(ScreenTransition::kDuration / 2);
  EXPECT_EQ(findPixels(picture(), tabBarStrip(0, width()), greenish).count, 0) << "gone once the push ends";
}

TEST_F(MovingBarsTest, ThePopBringsTheTabBarBackWithTheRootAndNeverOverTheLeavingScreen) {
  pushHidingTheTabBar();
  driver_.advance(ScreenTransition::kDuration);
  stack_->popViewControllerAnimated(true);
  driver_.pump();
  EXPECT_TRUE(tabs_->isTabBarShown()) << "the model has the bar back at once";
  driver_.advance(ScreenTransition::kDuration / 2);
  const Canvas halfway = picture();
  EXPECT_EQ(findPixels(halfway, tabBarStrip(width() / 2 + 2, width()), greenish).count, 0)
      << "the leaving screen covers the root's bar";
  EXPECT_GT(findPixels(halfway, tabBarStrip(width() / 2 + 2, width()), bluish).count, 0);
  EXPECT_GT(findPixels(halfway, tabBarStrip(0, width() / 2 - 2), greenish).count, 0);
  driver_.advance(ScreenTransition::kDuration / 2);
  const auto settled = findPixels(picture(), tabBarStrip(0, width()), greenish);
  EXPECT_EQ(settled.count, static_cast<int>(width() * 2)) << "all of it once the root is back";
}

TEST_F(MovingBarsTest, APopToTheRootFromDeeperKeepsTheTabBarUnderTheLeavingScreen) {
  pushHidingTheTabBar();
  stack_->pushViewController(std::make_shared<PlainScreen>(Color::blueColor(), true), false);
  driver_.pump();
  stack_->popToRootViewControllerAnimated(true);
  driver_.pump();
  driver_.advance(ScreenTransition::kDuration / 2);
  const Canvas halfway = picture();
  EXPECT_EQ(findPixels(halfway, tabBarStrip(width() / 2 + 2, width()), greenish).count, 0);
  EXPECT_GT(findPixels(halfway, tabBarStrip(0, width() / 2 - 2), greenish).count, 0);
}

TEST_F(MovingBarsTest, ASwipeBackRevealsTheRootLaidOutAsAPopShowsItWithItsTabBar) {
  pushHidingTheTabBar();
  driver_.advance(ScreenTransition::kDuration);
  root_->markerColour = Color::yellowColor();
  const int willAppear = root_->willAppear;
  ASSERT_TRUE(stack_->beginInteractivePop(Point{5, 300}));
  stack_->updateInteractivePop(0.5);
  driver_.pump();
  EXPECT_EQ(root_->willAppear, willAppear + 1);
  EXPECT_EQ(root_->view()->frame().maxY(), height() - TabBar::kHeight) << "above the tab bar, as after a pop";
  const Canvas held = picture();
  auto yellowish = [](const Color& c) { return c.red255() > 180 && c.green255() > 180 && c.blue255() < 60; };
  EXPECT_GT(findPixels(held, Rect(0, 300, width() / 2 - 2, 4), yellowish).count, 0)
      << "what the root builds after it appears shows under the moving screen";
  EXPECT_GT(findPixels(held, tabBarStrip(0, width() / 2 - 2), greenish).count, 0);
  EXPECT_EQ(findPixels(held, tabBarStrip(width() / 2 + 2, width()), greenish).count, 0);

  stack_->endInteractivePop(true);
  driver_.advance(ScreenTransition::kDuration);
  EXPECT_EQ(root_->didAppear, 2);
  EXPECT_EQ(stack_->viewControllers().size(), 1u);
}

TEST_F(MovingBarsTest, ACancelledSwipeTakesTheRevealedScreenAwayAgain) {
  auto pushed = pushHidingTheTabBar();
  driver_.advance(ScreenTransition::kDuration);
  ASSERT_TRUE(stack_->beginInteractivePop(Point{5, 300}));
  stack_->updateInteractivePop(0.3);
  stack_->endInteractivePop(false);
  driver_.advance(ScreenTransition::kDuration);
  EXPECT_EQ(root_->view()->superview(), nullptr) << "only the top screen stays in the stack's view";
  EXPECT_EQ(findPixels(picture(), tabBarStrip(0, width()), greenish).count, 0);
  EXPECT_EQ(stack_->topViewController(), pushed);
}

// The root shows no navigation bar; the pushed screen does.
class MovingNavigationBarTest : public MovingBarsTest {
 protected:
  void SetUp() override {
    MovingBarsTest::SetUp();
    bare_ = std::make_shared<PlainScreen>(Color::redColor(), false);
    stack_->pushViewController(bare_, false);
    driver_.pump();
  }
  std::shared_ptr<PlainScreen> bare_;
};

TEST_F(MovingNavigationBarTest, ABarThatAPushShowsComesInWithItsScreen) {
  ASSERT_TRUE(stack_->isNavigationBarHidden());
  pushHidingTheTabBar(true);
  EXPECT_FALSE(stack_->isNavigationBarHidden()) << "shown in the model at once";
  driver_.advance(ScreenTransition::kDuration / 2);
  const Canvas halfway = picture();
  EXPECT_EQ(findPixels(halfway, navigationBarStrip(0, width() / 2 - 2), greenish).count, 0)
      << "not over the screen it was not on";
  EXPECT_GT(findPixels(halfway, navigationBarStrip(width() / 2 + 2, width()), greenish).count, 0);
}

TEST_F(MovingNavigationBarTest, ABarThatAPopHidesGoesOutWithItsScreen) {
  pushHidingTheTabBar(true);
  driver_.advance(ScreenTransition::kDuration);
  stack_->popViewControllerAnimated(true);
  EXPECT_TRUE(stack_->isNavigationBarHidden()) << "hidden in the model at once";
  driver_.advance(ScreenTransition::kDuration / 2);
  const Canvas halfway = picture();
  EXPECT_GT(findPixels(halfway, navigationBarStrip(width() / 2 + 2, width()), greenish).count, 0)
      << "still on the leaving screen";
  EXPECT_EQ(findPixels(halfway, navigationBarStrip(0, width() / 2 - 2), greenish).count, 0);
  EXPECT_GT(findPixels(halfway, navigationBarStrip(0, width() / 2 - 2), reddish).count, 0);
}

}  // namespace
}  // namespace kit
