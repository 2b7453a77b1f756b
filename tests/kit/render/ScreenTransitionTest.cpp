// Screen transitions as the window draws them on the manual clock: a push slides the new
// screen in from the right over the old one, a pop slides it back out, a presentation rises
// from the bottom and a dismissal falls; a tab switch is at once. The model has changed at
// once; only the picture moves, and the host keeps drawing until it has come to rest.
#include "PixelProbe.h"
#include "kit/foundation/Clock.h"
#include "kit/render/NavigationBarPainter.h"
#include "kit/render/RedrawGate.h"
#include "kit/render/Renderer.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ScreenTransitions.h"
#include "kit/ui/TabBarController.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"
#include "support/ScreenDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

namespace kit {
namespace {

using testing::findPixels;

// A screen painted in one strong colour, so its place in a picture is easy to find.
std::shared_ptr<ViewController> colouredScreen(const Color& colour) {
  auto screen = std::make_shared<ViewController>();
  screen->view()->setBackgroundColor(colour);
  return screen;
}

// The limits leave room for dimming: a screen below a push keeps its red between 200 and 250, so
// it still counts as reddish at over 180, while a mix with the other screen's colour does not.
bool reddish(const Color& c) { return c.red255() > 180 && c.green255() < 60 && c.blue255() < 60; }
bool bluish(const Color& c) { return c.blue255() > 180 && c.red255() < 60 && c.green255() < 60; }

// Every test gets a fresh driver and renderer. Both the renderer and the transitions are read at
// Clock::now(), so a picture shows the moment the driver last advanced to, and the pictures can be
// compared with exact shares of the duration.
class ScreenTransitionTest : public ::testing::Test {
 protected:
  // LANZHI_RENDER_DUMP=<folder> keeps each picture as <test name>-<n>.png for a look.
  Canvas picture() {
    Canvas canvas = renderer_.render(driver_.window(), Clock::now());
    if (const char* folder = std::getenv("LANZHI_RENDER_DUMP")) {
      const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
      // The count goes up before it is used, so the first picture of a test is number 1. It counts
      // written pictures only.
      canvas.writePng(std::string(folder) + "/" + name + "-" + std::to_string(++pictures_) + ".png");
    }
    return canvas;
  }
  // A band across the window below the bars, where the screens show.
  Rect band() const { return Rect(0, 300, driver_.window().bounds().width(), 4); }
  // The counterpart of band() for vertical motion: a strip from top to bottom, in which the
  // smallest y of a colour is the top edge of the screen that rises or falls.
  Rect column() const { return Rect(100, 0, 4, driver_.window().bounds().height()); }

  test::ScreenDriver driver_;
  // At scale 1 a pixel is a point, so pixel counts equal areas in points and pixel centres lie at
  // halves.
  Renderer renderer_{1};
  int pictures_ = 0;
};

TEST_F(ScreenTransitionTest, APushSlidesTheNewScreenOverTheOldOneAndAPopSlidesItBackOut) {
  auto stack = std::make_shared<NavigationController>(colouredScreen(Color::redColor()));
  stack->setNavigationBarHidden(true);
  driver_.show(stack);
  const double width = driver_.window().bounds().width();

  stack->pushViewController(colouredScreen(Color::blueColor()), true);
  EXPECT_EQ(stack->viewControllers().size(), 2u) << "the model changes at once";
  driver_.pump();
  // Ease-in-out is symmetric, so half the time is also half the distance: on a window 375 wide the
  // new screen's left edge stands near 187.5.
  driver_.advance(ScreenTransition::kDuration / 2);
  Canvas halfway = picture();
  auto incoming = findPixels(halfway, band(), bluish);
  // Stops here when nothing blue was drawn, as the edge of an empty find says nothing.
  ASSERT_GT(incoming.count, 0);
  EXPECT_NEAR(incoming.minX, width / 2, 4) << "halfway in with ease-in-out: its left edge in the middle";
  // The area ends 4 short of the middle, the same slack the edge has above, so it holds the old
  // screen alone.
  EXPECT_GT(findPixels(halfway, Rect(0, 300, width / 2 - 4, 4), reddish).count, 0) << "the old screen still shows";
  // The flag tells of the latest render, so it has to be read before the next picture() call.
  EXPECT_TRUE(renderer_.lastFrameMoved());

  driver_.advance(ScreenTransition::kDuration / 2);
  Canvas settled = picture();
  EXPECT_EQ(findPixels(settled, band(), reddish).count, 0) << "only the new screen once it has come in";
  // The centre of the leftmost pixel at scale 1, so the new screen reaches the window's very edge.
  EXPECT_EQ(findPixels(settled, band(), bluish).minX, 0.5);
  EXPECT_FALSE(renderer_.lastFrameMoved());

  stack->popViewControllerAnimated(true);
  EXPECT_EQ(stack->viewControllers().size(), 1u);
  driver_.advance(ScreenTransition::kDuration / 2);
  // The stack no longer holds the blue screen, yet it must still be in the picture until the slide
  // is over.
  Canvas popping = picture();
  EXPECT_NEAR(findPixels(popping, band(), bluish).minX, width / 2, 4) << "the popped screen halfway out";
  EXPECT_GT(findPixels(popping, Rect(0, 300, width / 2 - 4, 4), reddish).count, 0);
  driver_.advance(ScreenTransition::kDuration / 2);
  EXPECT_EQ(findPixels(picture(), band(), bluish).count, 0) << "gone once it has left";
}

// Halfway, each title's ink shows half faded where the bar has slid it: the new one on its way
// in from the right, the old one on its way to the back item's place.
TEST_F(ScreenTransitionTest, TheBarsTitlesCrossFadeWhileTheBarStays) {
  auto first = colouredScreen(Color::whiteColor());
  first->setTitle("First");
  auto stack = std::make_shared<NavigationController>(first);
  driver_.show(stack);
  const NavigationBar& bar = *stack->navigationBar();
  // Taken before the push, because the same label carries the new title afterwards.
  const Rect firstTitle = testing::inWindow(*bar.titleLabel());
  const Canvas before = picture();
  auto second = colouredScreen(Color::whiteColor());
  second->setTitle("Second");
  stack->pushViewController(second, true);
  EXPECT_EQ(bar.titleLabel()->text(), "Second") << "the model's bar changes at once";
  // The label already has its final frame here, though the picture has yet to bring the title
  // there.
  const Rect secondTitle = testing::inWindow(*bar.titleLabel());
  driver_.advance(ScreenTransition::kDuration / 2);
  const ScreenTransition* slide = ScreenTransitions::shared().of(*stack->view());
  ASSERT_TRUE(slide);
  // Worked out before the clock moves on, so that the shifts belong to the same moment as the
  // halfway picture.
  const auto shifts = NavigationBarPainter::titleShifts(bar, *slide, slide->cover(Clock::now()));
  const Canvas halfway = picture();
  driver_.advance(ScreenTransition::kDuration / 2);
  const Canvas after = picture();
  // Of a title's ink at rest, the share that shows half faded, moved by `dx`.
  auto halfFaded = [&](const Canvas& atRest, const Rect& title, double dx) {
    int ink = 0;
    int inBetween = 0;
    // Steps through pixel centres, which lie half a point in at scale 1.
    for (double y = title.minY() + 0.5; y < title.maxY(); y += 1) {
      for (double x = title.minX() + 0.5; x < title.maxX(); x += 1) {
        // Only dark pixels count as ink; the paler edges of the letters would pass for half faded
        // without any fade.
        if (atRest.colorAt(Point{x, y}).red255() > 60) continue;
        ++ink;
        const int mixed = halfway.colorAt(Point{x + dx, y}).red255();
        // On white, black ink at half strength gives about 128 and the palest ink counted, 60,
        // about 158. Both fall inside the limits, while full ink and bare ground fall outside.
        if (mixed > 80 && mixed < 200) ++inBetween;
      }
    }
    // A share of a few stray pixels would prove nothing. The check does not end the test, so the
    // division below still guards against zero.
    EXPECT_GT(ink, 50);
    return ink ? static_cast<double>(inBetween) / ink : 0;
  };
  // Each title is compared with the picture in which it stood at rest: the old one before the
  // push, the new one after it.
  EXPECT_GT(halfFaded(before, firstTitle, shifts.other), 0.5) << "the old title, moved left";
  EXPECT_GT(halfFaded(after, secondTitle, shifts.own), 0.5) << "the new title, moved right";
  // Without a least distance, titles that merely faded in place would pass the checks above.
  EXPECT_LT(shifts.other, -40);
  EXPECT_GT(shifts.own, 40);
}

TEST_F(ScreenTransitionTest, TheScreenBelowAPushMovesAThirdAsFarAndDims) {
  auto stack = std::make_shared<NavigationController>(colouredScreen(Color::redColor()));
  stack->setNavigationBarHidden(true);
  driver_.show(stack);
  // It spans y 280 to 320 and so crosses the band at 300. It must be added before the push, while
  // the red screen is still the top one.
  auto marked = std::make_shared<View>(Rect(150, 280, 20, 40));
  marked->setBackgroundColor(Color::greenColor());
  stack->topViewController()->view()->addSubview(marked);
  stack->pushViewController(colouredScreen(Color::blueColor()), true);
  driver_.advance(ScreenTransition::kDuration / 2);
  const Canvas halfway = picture();
  // The limit for green is lower than in the other colour checks, since the marker is dimmed along
  // with its screen.
  auto green = findPixels(halfway, band(), [](const Color& c) { return c.green255() > 100 && c.red255() < 60; });
  const double width = driver_.window().bounds().width();
  // With the third that the test's name speaks of, half of 375 moves the marker by 62.5, from 150
  // to 87.5. That is well left of the new screen's edge at 187.5, so the marker is not covered.
  EXPECT_NEAR(green.minX, 150 - width / 2 * ScreenTransition::kBackParallax, 2);
  // A point left of both the marker and the new screen, where only the old screen's red shows.
  // Undimmed it would be 255.
  const Color below = halfway.colorAt(Point{20, 302});
  EXPECT_LT(below.red255(), 250) << "dimmed";
  EXPECT_GT(below.red255(), 200) << "a little";
}

TEST_F(ScreenTransitionTest, APresentationRisesFromTheBottomAndADismissalFallsBack) {
  auto presenter = colouredScreen(Color::redColor());
  driver_.show(presenter);
  const double height = driver_.window().bounds().height();
  auto presented = colouredScreen(Color::blueColor());
  presenter->presentViewController(presented, true);
  EXPECT_EQ(presenter->presentedViewController(), presented);
  driver_.advance(ScreenTransition::kDuration / 2);
  Canvas halfway = picture();
  EXPECT_NEAR(findPixels(halfway, column(), bluish).minY, height / 2, 4) << "its top edge halfway up";
  // From y 40 down to 10 above the middle, clear of the rising edge and its slack.
  EXPECT_GT(findPixels(halfway, Rect(100, 40, 4, height / 2 - 50), reddish).count, 0) << "the presenter above it";
  driver_.advance(ScreenTransition::kDuration / 2);
  EXPECT_EQ(findPixels(picture(), column(), reddish).count, 0);

  presenter->dismissViewControllerAnimated(true);
  EXPECT_EQ(presenter->presentedViewController(), nullptr);
  driver_.advance(ScreenTransition::kDuration / 2);
  EXPECT_NEAR(findPixels(picture(), column(), bluish).minY, height / 2, 4) << "halfway down";
  driver_.advance(ScreenTransition::kDuration / 2);
  EXPECT_EQ(findPixels(picture(), column(), bluish).count, 0);
}

// Presents what it was given as soon as it starts to appear.
class EagerPresenter : public ViewController {
 public:
  explicit EagerPresenter(std::shared_ptr<ViewController> presented) : presented_(std::move(presented)) {}
  void viewWillAppear(bool animated) override {
    ViewController::viewWillAppear(animated);
    // The member is emptied before the presentation starts, so appearing again, even during this
    // call, presents nothing a second time.
    if (presented_) presentViewController(std::exchange(presented_, nullptr), true);
  }

 private:
  std::shared_ptr<ViewController> presented_;
};

TEST_F(ScreenTransitionTest, APresentationRisesWhileItsPresenterIsStillAppearing) {
  auto presented = colouredScreen(Color::blueColor());
  auto presenter = std::make_shared<EagerPresenter>(presented);
  presenter->view()->setBackgroundColor(Color::redColor());
  auto window = std::make_shared<Window>();
  window->setRootViewController(presenter);
  window->makeKeyAndVisible();
  EXPECT_EQ(presenter->presentedViewController(), presented) << "presented at once";
  const double height = window->bounds().height();
  driver_.advance(ScreenTransition::kDuration / 2);
  // picture() draws the driver's window, so this test renders its own window directly.
  const Canvas halfway = renderer_.render(*window, Clock::now());
  EXPECT_NEAR(findPixels(halfway, column(), bluish).minY, height / 2, 4) << "its top edge halfway up";
  EXPECT_GT(findPixels(halfway, Rect(100, 40, 4, height / 2 - 50), reddish).count, 0);
  driver_.advance(ScreenTransition::kDuration / 2);
  EXPECT_EQ(findPixels(renderer_.render(*window, Clock::now()), column(), reddish).count, 0);
}

TEST_F(ScreenTransitionTest, WithoutAnimationOrOnATabSwitchTheNewScreenShowsAtOnce) {
  auto tabs = std::make_shared<TabBarController>();
  auto stack = std::make_shared<NavigationController>(colouredScreen(Color::redColor()));
  tabs->setViewControllers({stack, colouredScreen(Color::blueColor())});
  driver_.show(tabs);
  stack->pushViewController(colouredScreen(Color::greenColor()), false);
  driver_.pump();
  // The clock has not been advanced since the push; a slide would be at its start and still show
  // red.
  EXPECT_EQ(findPixels(picture(), band(), reddish).count, 0) << "an unanimated push";
  tabs->setSelectedIndex(1);
  driver_.pump();
  Canvas switched = picture();
  // All of the band at one pixel per point, 375 by 4 or 1500 pixels, is blue in the first picture
  // after the switch.
  EXPECT_EQ(findPixels(switched, band(), bluish).count, static_cast<int>(band().width() * band().height()));
  EXPECT_FALSE(renderer_.lastFrameMoved());
}

TEST_F(ScreenTransitionTest, TheHostDrawsWhileATransitionPlaysAndIdlesOnceItHasEnded) {
  auto stack = std::make_shared<NavigationController>(colouredScreen(Color::redColor()));
  driver_.show(stack);
  RedrawGate gate;
  Window& window = driver_.window();
  // One turn of a host's loop: the gate is asked first, and a frame is rendered only when it
  // agrees. The result tells whether one was drawn.
  auto draw = [&] {
    if (!gate.shouldDraw(renderer_, window, Clock::now())) return false;
    renderer_.render(window, Clock::now());
    return true;
  };
  EXPECT_TRUE(draw());
  EXPECT_FALSE(draw());
  std::weak_ptr<View> leaving = stack->topViewController()->view();
  stack->pushViewController(colouredScreen(Color::blueColor()), true);
  // Five steps of a sixth end at five sixths of the slide, so every one of these frames falls
  // while it plays.
  for (int frame = 0; frame < 5; ++frame) {
    driver_.advance(ScreenTransition::kDuration / 6);
    EXPECT_TRUE(draw()) << frame;
  }
  driver_.advance(ScreenTransition::kDuration);
  // The last frame drawn showed the slide unfinished, so one more is owed after the end before the
  // host may idle.
  EXPECT_TRUE(draw()) << "the frame at rest";
  EXPECT_FALSE(draw());
  EXPECT_FALSE(draw());
  EXPECT_TRUE(ScreenTransitions::shared().playing(Clock::now()).empty());
  EXPECT_FALSE(leaving.expired()) << "the root stays in its stack";
}

TEST_F(ScreenTransitionTest, APoppedScreenIsKeptOnlyUntilItsSlideEnds) {
  auto stack = std::make_shared<NavigationController>(colouredScreen(Color::redColor()));
  driver_.show(stack);
  auto top = colouredScreen(Color::blueColor());
  // Not animated, so the pop's slide is the only one in this test.
  stack->pushViewController(top, false);
  driver_.pump();
  std::weak_ptr<View> popped = top->view();
  // Drops the test's own hold on the screen. After the pop, whatever keeps the view alive must
  // belong to the transition.
  top.reset();
  stack->popViewControllerAnimated(true);
  driver_.pump();
  EXPECT_FALSE(popped.expired()) << "drawn while it slides out";
  // No picture is taken in this test, so the release cannot depend on a render.
  driver_.advance(ScreenTransition::kDuration);
  EXPECT_TRUE(popped.expired()) << "let go at the end even when nothing draws";
}

}  // namespace
}  // namespace kit
