// A list that moves by itself in the window: a flick through the input path coasts, the host
// keeps drawing frames while it moves and none once it rests, and a press stops it.
#include "kit/foundation/Clock.h"
#include "kit/host/InputTranslator.h"
#include "kit/render/AnimationSnapshot.h"
#include "kit/render/RedrawGate.h"
#include "kit/render/Renderer.h"
#include "kit/ui/Button.h"
#include "kit/ui/RefreshHeader.h"
#include "kit/ui/ScrollMotion.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"
#include "support/ScreenDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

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

// Pull to refresh as the window draws it, a frame every sixtieth of a second: from the
// release to rest the list moves on smoothly whenever the reply that ends the refresh comes.
class PullToRefreshFramesTest : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60;
  static constexpr double kPull = 161;  // points past the top when let go

  void SetUp() override {
    list_->setContentSize(Size{375, 4000});
    screen_->view()->addSubview(list_);
    header_ = RefreshHeader::attach(list_);
    driver_.show(screen_);
  }

  double drawnOffset() const { return AnimationSnapshot::take(Clock::now()).present(*list_).boundsOrigin.y; }

  // Pulls the list kPull points past its top and lets go with the finger moving at
  // `fingerSpeed` (downwards positive).
  void pullAndLetGo(double fingerSpeed) {
    ASSERT_TRUE(list_->beginDragging());
    const double past = kPull + list_->minimumContentOffset().y;  // past the strip while it shows
    list_->dragBy(Point{0, ScrollMotion::fingerDistanceFor(past, list_->bounds().height())});
    ASSERT_NEAR(list_->contentOffset().y, -kPull, 1e-6);
    list_->endDragging(Point{0, fingerSpeed});
  }

  // The offsets drawn from now on for 1.5 seconds, the refresh ending after `replyFrame` frames.
  std::vector<double> framesEndingTheRefreshAfter(int replyFrame) {
    std::vector<double> drawn{drawnOffset()};
    for (int frame = 0; frame < 90; ++frame) {
      if (frame == replyFrame) header_->endRefreshing();
      driver_.advance(kFrame);
      drawn.push_back(drawnOffset());
    }
    return drawn;
  }

  static double largestStep(const std::vector<double>& drawn) {
    double largest = 0;
    for (std::size_t i = 1; i < drawn.size(); ++i) largest = std::max(largest, std::abs(drawn[i] - drawn[i - 1]));
    return largest;
  }

  test::ScreenDriver driver_;
  std::shared_ptr<ViewController> screen_ = std::make_shared<ViewController>();
  std::shared_ptr<ScrollView> list_ = std::make_shared<ScrollView>(Rect(0, 100, 375, 500));
  std::shared_ptr<RefreshHeader> header_;
};

TEST_F(PullToRefreshFramesTest, TheListMovesOnSmoothlyFromTheReleaseToRestWhenTheReplyComes) {
  struct Case {
    const char* what;
    double fingerSpeed;
    int replyFrame;  // frames drawn after the release before the reply ends the refresh
  };
  // The strip comes into view over 15 frames.
  const Case cases[] = {
      {"before the first frame", 0, 0},    {"as the strip starts to show", 0, 2},
      {"halfway in", 0, 7},                {"as the strip is nearly in", 0, 14},
      {"once the strip is in", 0, 30},     {"let go still pulling, a quick reply", 600, 4},
      {"let go moving back up, a quick reply", -1500, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pullAndLetGo(c.fingerSpeed);
    ASSERT_EQ(header_->state(), RefreshState::Refreshing);
    const auto drawn = framesEndingTheRefreshAfter(c.replyFrame);
    EXPECT_NEAR(drawn.front(), -kPull, 1e-6) << "the first frame shows the list where the finger left it";
    EXPECT_LE(largestStep(drawn), 20);
    EXPECT_DOUBLE_EQ(drawn.back(), 0) << "at rest at the top";
    EXPECT_DOUBLE_EQ(list_->contentOffset().y, 0);
    EXPECT_FALSE(list_->isDecelerating());
  }
}

// Pulled again while it refreshes, the list springs back to the strip; a reply then takes the
// strip away under the spring, which carries on to the top from where it shows, with the
// speed it has.
TEST_F(PullToRefreshFramesTest, ARefreshEndingUnderTheSpringBackCarriesItOnToTheTop) {
  for (int replyFrame = 0; replyFrame < 27; ++replyFrame) {
    SCOPED_TRACE(replyFrame);
    header_->beginRefreshing();
    driver_.advance(1);
    ASSERT_DOUBLE_EQ(list_->contentOffset().y, -RefreshComponent::kHeight);
    pullAndLetGo(0);
    const auto drawn = framesEndingTheRefreshAfter(replyFrame);
    EXPECT_LE(largestStep(drawn), 20);
    EXPECT_DOUBLE_EQ(drawn.back(), 0);
    EXPECT_FALSE(list_->isDecelerating());
  }
}

}  // namespace
}  // namespace kit
