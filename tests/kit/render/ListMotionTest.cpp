// A list that moves by itself in the window: a flick through the input path coasts, the host
// keeps drawing frames while it moves and none once it rests, and a press stops it.
#include "kit/foundation/Clock.h"
#include "kit/host/InputTranslator.h"
#include "kit/render/RedrawGate.h"
#include "kit/render/Renderer.h"
#include "kit/ui/Button.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"
#include "support/ScreenDriver.h"

#include <gtest/gtest.h>

#include <memory>

namespace kit {
namespace {

HostEvent pointer(HostEvent::Kind kind, double x, double y) {
  HostEvent event;
  event.kind = kind;
  event.point = Point{x, y};
  return event;
}

class ListMotionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    list_->setContentSize(Size{375, 4000});
    row_->addAction([this] { ++taps_; }, ControlEvent::TouchUpInside);
    list_->addSubview(row_);
    screen_->view()->addSubview(list_);
    driver_.show(screen_);
  }

  bool draw() {
    if (!gate_.shouldDraw(renderer_, driver_.window(), Clock::now())) return false;
    renderer_.render(driver_.window(), Clock::now());
    return true;
  }

  test::ScreenDriver driver_;
  std::shared_ptr<ViewController> screen_ = std::make_shared<ViewController>();
  std::shared_ptr<ScrollView> list_ = std::make_shared<ScrollView>(Rect(0, 100, 375, 500));
  std::shared_ptr<Button> row_ = std::make_shared<Button>(Rect(0, 0, 375, 4000));
  InputTranslator input_{std::static_pointer_cast<Window>(driver_.window().shared_from_this())};
  Renderer renderer_{1};
  RedrawGate gate_;
  int taps_ = 0;
};

TEST_F(ListMotionTest, AFlickCoastsWhileTheHostDrawsAndAPressStopsItWithoutTapping) {
  // A drag upwards, 60 points in each 16 ms, let go at once.
  input_.apply(pointer(HostEvent::Kind::PointerDown, 100, 500));
  for (double y : {440.0, 380.0, 320.0}) {
    driver_.advance(0.016);
    input_.apply(pointer(HostEvent::Kind::PointerMove, 100, y));
  }
  input_.apply(pointer(HostEvent::Kind::PointerUp, 100, 320));
  ASSERT_TRUE(list_->isDecelerating()) << "the flick's speed came through";
  const double released = list_->contentOffset().y;

  EXPECT_TRUE(draw());
  EXPECT_TRUE(draw()) << "moving: the next frame is called for even before the clock moves";
  driver_.advance(0.3);
  EXPECT_GT(list_->contentOffset().y, released + 100);
  EXPECT_TRUE(draw());

  input_.apply(pointer(HostEvent::Kind::PointerDown, 100, 300));
  EXPECT_FALSE(list_->isDecelerating());
  const double caught = list_->contentOffset().y;
  input_.apply(pointer(HostEvent::Kind::PointerUp, 100, 300));
  driver_.pump();
  EXPECT_EQ(taps_, 0) << "the press that stops the list taps nothing";
  driver_.advance(1);
  EXPECT_DOUBLE_EQ(list_->contentOffset().y, caught);
  EXPECT_TRUE(draw()) << "the frame where it stopped";
  EXPECT_FALSE(draw()) << "at rest nothing is drawn";

  input_.apply(pointer(HostEvent::Kind::PointerDown, 100, 300));
  input_.apply(pointer(HostEvent::Kind::PointerUp, 100, 300));
  driver_.pump();
  EXPECT_EQ(taps_, 1) << "a press on a list at rest taps";
}

TEST_F(ListMotionTest, ADragThatCameToAStopBeforeTheReleaseDoesNotCoast) {
  input_.apply(pointer(HostEvent::Kind::PointerDown, 100, 500));
  driver_.advance(0.016);
  input_.apply(pointer(HostEvent::Kind::PointerMove, 100, 400));
  driver_.advance(0.5);
  input_.apply(pointer(HostEvent::Kind::PointerUp, 100, 400));
  EXPECT_FALSE(list_->isDecelerating());
  EXPECT_DOUBLE_EQ(list_->contentOffset().y, 100);
}

// A press that catches a list springing back past its top and then drags across it (a gesture
// the list does not take) leaves it to spring back into place on release.
TEST_F(ListMotionTest, AListCaughtPastItsEdgeGoesBackWhateverThePressBecomes) {
  input_.apply(pointer(HostEvent::Kind::PointerDown, 100, 200));
  driver_.advance(0.016);
  input_.apply(pointer(HostEvent::Kind::PointerMove, 100, 350));
  driver_.advance(0.5);
  input_.apply(pointer(HostEvent::Kind::PointerUp, 100, 350));
  driver_.advance(0.05);
  ASSERT_LT(list_->contentOffset().y, -10) << "springing back, still past the top";

  input_.apply(pointer(HostEvent::Kind::PointerDown, 100, 300));
  ASSERT_FALSE(list_->isDecelerating());
  driver_.advance(0.016);
  input_.apply(pointer(HostEvent::Kind::PointerMove, 200, 300));
  input_.apply(pointer(HostEvent::Kind::PointerUp, 200, 300));
  driver_.advance(1);
  EXPECT_DOUBLE_EQ(list_->contentOffset().y, 0);
  EXPECT_EQ(taps_, 0);
}

}  // namespace
}  // namespace kit
