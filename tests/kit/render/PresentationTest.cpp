// Views as they show while animations run: block animations interpolated on the clock,
// layer animations over them, and the picture drawn at those values.
#include "PixelProbe.h"
#include "kit/foundation/Clock.h"
#include "kit/render/AnimationSnapshot.h"
#include "kit/render/Renderer.h"
#include "kit/ui/Animation.h"
#include "kit/ui/PieChart.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"
#include "support/ScreenDriver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace kit {
namespace {

// Starts animations on one 50-point red view, advances the driver's clock by a known amount and
// compares what is shown with a value worked out by hand. The model and the shown state are kept
// apart throughout: view_ holds the model, while shown() takes a fresh snapshot at the present
// time and gives the view as it appears then. Block animations come first, then layer animations
// from a table of cases, and at the end whole pictures drawn by the renderer. Advances add up
// within a test, so expected values depend on the time passed since the animation began.
class PresentationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    screen_ = std::make_shared<ViewController>();
    driver_.show(screen_);
    view_ = std::make_shared<View>(Rect(0, 100, 50, 50));
    view_->setBackgroundColor(Color::redColor());
    screen_->view()->addSubview(view_);
  }
  Presentation shown() const { return AnimationSnapshot::take(Clock::now()).present(*view_); }

  test::ScreenDriver driver_;
  std::shared_ptr<ViewController> screen_;
  std::shared_ptr<View> view_;
};

// With a linear curve the share of the value equals the share of the time, so expected values can
// be worked out directly.
AnimationOptions linear() {
  AnimationOptions options;
  options.curve = AnimationCurve::Linear;
  return options;
}

TEST_F(PresentationTest, BlockAnimationsShowTheInterpolatedValueWhileTheModelHoldsTheEnd) {
  View::animateWithDuration(1, 0, linear(), [&] {
    view_->setFrame(Rect(200, 100, 50, 50));
    view_->setAlpha(0);
  });
  // A quarter of the way, x is 200 * 0.25 = 50 and alpha is 1 - 0.25 = 0.75, while the model
  // already has x at 200.
  driver_.advance(0.25);
  EXPECT_DOUBLE_EQ(view_->frame().x(), 200);
  EXPECT_NEAR(shown().frame.x(), 50, 1e-9);
  EXPECT_NEAR(shown().alpha, 0.75, 1e-9);
  EXPECT_TRUE(shown().animating);
  driver_.advance(1);
  EXPECT_DOUBLE_EQ(shown().frame.x(), 200);
  EXPECT_FALSE(shown().animating);
}

TEST_F(PresentationTest, ADelayedAnimationShowsItsStartUntilItBeginsAndKeyFramesPlayInTurn) {
  // The centre goes from x 25 to 225 after a second's delay. At 0.5 s it still shows 25, and at
  // 1.5 s it is halfway, at 125.
  View::animateWithDuration(1, 1, linear(), [&] { view_->setCenter(Point{225, 125}); });
  driver_.advance(0.5);
  EXPECT_DOUBLE_EQ(shown().center().x, 25) << "still waiting for its delay";
  driver_.advance(1);
  EXPECT_NEAR(shown().center().x, 125, 1e-9);
  // Now 2.5 s in, past the end at 2 s, so the key frames below start with the view at rest.
  driver_.advance(1);

  View::animateKeyframesWithDuration(1, 0, [&] {
    View::addKeyframeWithRelativeStartTime(0, 0.5, [&] { view_->setBackgroundColor(Color::blueColor()); });
    View::addKeyframeWithRelativeStartTime(0.5, 0.5, [&] { view_->setBackgroundColor(Color::greenColor()); });
  });
  // Halfway through the first step, from red to blue, so both colours are present. The loose limit
  // of 0.05 leaves the curve open.
  driver_.advance(0.25);
  const Color first = shown().backgroundColor;
  EXPECT_GT(first.red(), 0.05);
  EXPECT_GT(first.blue(), 0.05);
  EXPECT_NEAR(first.green(), 0, 1e-9) << "the second step has not begun";
  // At 0.75 s the second step runs from blue to green, so the red must be gone completely.
  driver_.advance(0.5);
  const Color second = shown().backgroundColor;
  EXPECT_NEAR(second.red(), 0, 1e-9);
  EXPECT_GT(second.green(), 0.05);
}

TEST_F(PresentationTest, LayerAnimationsPlayOverTheModelAndKeepTheirEndOnlyWhenFilledForwards) {
  struct Case {
    const char* name;
    std::function<std::shared_ptr<Animation>()> make;
    double at;  // seconds after adding
    std::function<void(const Presentation&)> check;
  };
  const Case cases[] = {
      {"opacity from-to",
       [] {
         auto a = std::make_shared<BasicAnimation>("opacity");
         a->fromValue = 1.0;
         a->toValue = 0.0;
         a->setDuration(1);
         return a;
       },
       0.5, [](const Presentation& p) { EXPECT_NEAR(p.alpha, 0.5, 1e-9); }},
      {"scale to a value from the model's",
       [] {
         // Without a fromValue the animation starts from the model's scale of 1, so halfway it
         // shows 1 + (3 - 1) * 0.5 = 2.
         auto a = std::make_shared<BasicAnimation>("transform.scale");
         a->toValue = 3.0;
         a->setDuration(1);
         return a;
       },
       0.5, [](const Presentation& p) { EXPECT_NEAR(p.transform.a, 2, 1e-9); }},
      {"position along a path",
       [] {
         // After one of its two seconds the view is halfway along the line, at (50, 100).
         auto a = std::make_shared<KeyframeAnimation>("position");
         BezierPath path;
         path.moveTo({0, 0});
         path.addLineTo({100, 200});
         a->path = path;
         a->setDuration(2);
         return a;
       },
       1.0, [](const Presentation& p) { EXPECT_NEAR(p.center().y, 100, 1e-6); }},
      {"key-frame values at key times, repeated",
       [] {
         // At 1.125 s the second round is 0.125 in, which is half of the first stretch from 0 to
         // 0.25, so the opacity is 0.5.
         auto a = std::make_shared<KeyframeAnimation>("opacity");
         a->values = {0.0, 1.0, 0.0};
         a->keyTimes = {0, 0.25, 1};
         a->setDuration(1);
         a->setRepeatCount(3);
         return a;
       },
       1.125, [](const Presentation& p) { EXPECT_NEAR(p.alpha, 0.5, 1e-9); }},
      {"a group runs its members from their begin times",
       [] {
         auto group = std::make_shared<AnimationGroup>();
         // The begin time counts from the group's start: at 1.5 s the move has run for half a
         // second and stands at 50.
         auto move = std::make_shared<BasicAnimation>("position.x");
         move->fromValue = 0.0;
         move->toValue = 100.0;
         move->setDuration(1);
         move->setBeginTime(1);
         group->animations = {move};
         group->setDuration(2);
         return group;
       },
       1.5, [](const Presentation& p) { EXPECT_NEAR(p.center().x, 50, 1e-9); }},
      {"after its end a removed animation leaves the model",
       [] {
         auto a = std::make_shared<BasicAnimation>("opacity");
         a->fromValue = 1.0;
         a->toValue = 0.2;
         a->setDuration(1);
         return a;
       },
       1.5, [](const Presentation& p) { EXPECT_DOUBLE_EQ(p.alpha, 1); }},
      {"a kept animation filled forwards holds its end",
       [] {
         auto a = std::make_shared<BasicAnimation>("opacity");
         a->fromValue = 1.0;
         a->toValue = 0.2;
         a->setDuration(1);
         // Compare the case before: there the model's 1 returns after the end, while with these
         // two settings 0.2 is still shown half a second later.
         a->setRemovedOnCompletion(false);
         a->setFillMode(FillMode::Forwards);
         return a;
       },
       1.5, [](const Presentation& p) { EXPECT_NEAR(p.alpha, 0.2, 1e-9); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what the previous case left, so an animation that outlives its duration cannot affect
    // the next check.
    view_->removeAllAnimations();
    view_->addAnimation(c.make(), "test");
    driver_.advance(c.at);
    c.check(shown());
    EXPECT_DOUBLE_EQ(view_->alpha(), 1) << "the model is untouched";
  }
}

TEST_F(PresentationTest, TheRendererDrawsAMovingViewWhereItIsNow) {
  View::animateWithDuration(1, 0, linear(), [&] { view_->setFrame(Rect(200, 100, 50, 50)); });
  // Halfway, the view covers x from 100 to 150. The samples below take its middle there, then its
  // old place and its final place, which must both be empty.
  driver_.advance(0.5);
  Renderer renderer(2);
  const Canvas canvas = renderer.render(driver_.window(), Clock::now());
  EXPECT_TRUE(testing::near(canvas.colorAt({125, 125}), Color::redColor(), 2));
  EXPECT_TRUE(testing::near(canvas.colorAt({25, 125}), Color::whiteColor(), 2));
  EXPECT_TRUE(testing::near(canvas.colorAt({225, 125}), Color::whiteColor(), 2));
  EXPECT_TRUE(renderer.lastFrameMoved());
}

TEST_F(PresentationTest, APieChartDrawsItselfInAsItsStrokeAnimationRuns) {
  auto chart = std::make_shared<PieChart>(Rect(50, 200, 200, 200),
                                          std::vector<PieChartItem>{{1, Color::blueColor(), ""}, {1, Color::greenColor(), ""}});
  screen_->view()->addSubview(chart);
  chart->strokeChart();
  // Ease-in here makes the drawn share the square of the elapsed share, so the square root of 0.2
  // gives a fifth of the turn.
  driver_.advance(PieChart::kDrawingDuration * std::sqrt(0.2));  // ease-in: 20% of the turn
  Renderer renderer(2);
  Canvas canvas = renderer.render(driver_.window(), Clock::now());
  const Point centre{150, 300};
  // Turns start at the top and run clockwise, since y grows downwards; a quarter turn is the point
  // 60 to the right of the centre.
  auto at = [&](double turn) {
    const double angle = 2 * M_PI * turn - M_PI / 2;
    return canvas.colorAt({centre.x + 60 * std::cos(angle), centre.y + 60 * std::sin(angle)});
  };
  // The two equal items take half a turn each, blue first. With a fifth drawn, 0.1 is already blue
  // and 0.3 is still bare.
  EXPECT_TRUE(testing::near(at(0.1), Color::blueColor(), 2));
  EXPECT_TRUE(testing::near(at(0.3), Color::whiteColor(), 2)) << "not drawn in yet";
  // Another full duration takes the chart past its end, so both halves are complete.
  driver_.advance(PieChart::kDrawingDuration);
  canvas = renderer.render(driver_.window(), Clock::now());
  EXPECT_TRUE(testing::near(at(0.3), Color::blueColor(), 2));
  EXPECT_TRUE(testing::near(at(0.8), Color::greenColor(), 2));
}

}  // namespace
}  // namespace kit
