// A list that moves by itself in the window: a flick through the input path coasts, the host
// keeps drawing frames while it moves and none once it rests, and a press stops it; a list
// pulled to refresh moves on from the release to rest without waiting or jumping.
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
#include <functional>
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

  // Pulls the list `pull` points past its top and lets go with the finger moving at
  // `fingerSpeed` (downwards positive).
  void pullAndLetGo(double fingerSpeed, double pull = kPull) {
    ASSERT_TRUE(list_->beginDragging());
    const double past = pull + list_->minimumContentOffset().y;  // past the strip while it shows
    list_->dragBy(Point{0, ScrollMotion::fingerDistanceFor(past, list_->bounds().height())});
    ASSERT_NEAR(list_->contentOffset().y, -pull, 1e-6);
    list_->endDragging(Point{0, fingerSpeed});
  }

  // The offsets drawn from now on for 1.5 seconds, the refresh ending after `replyFrame` frames
  // (never for a negative count).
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
  InputTranslator input_{std::static_pointer_cast<Window>(driver_.window().shared_from_this())};
};

// From the release on, the list heads for the strip at once: the first frame after it has
// already covered a tenth of the way, it never turns back, and no frame jumps, whenever the
// reply that ends the refresh comes (at once, while the list is on its way, once it rests); a
// reply that comes while it is on its way turns it for the top at once.
TEST_F(PullToRefreshFramesTest, TheListSetsOffAtOnceAndMovesOnSmoothlyToRestWhenTheReplyComes) {
  struct Case {
    const char* what;
    double pull;         // points past the top when let go
    double fingerSpeed;  // downwards positive
    int replyFrame;      // frames drawn after the release before the reply ends the refresh
  };
  // The list comes to rest at the strip within 27 frames.
  constexpr int kArrival = 27;
  const Case cases[] = {
      {"a reply at once", kPull, 0, 0},
      {"a reply as it sets off", kPull, 0, 2},
      {"a reply halfway", kPull, 0, 7},
      {"a reply most of the way", kPull, 0, 14},
      {"a reply as it nearly arrives", kPull, 0, 24},
      {"a late reply", kPull, 0, 40},
      {"pulled just past the strip, a reply at once", 60, 0, 0},
      {"pulled just past the strip, a late reply", 60, 0, 40},
      {"let go still pulling, a quick reply", kPull, 600, 4},
      {"let go moving back up, a quick reply", kPull, -1500, 4},
      {"let go moving back up, a late reply", kPull, -1500, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pullAndLetGo(c.fingerSpeed, c.pull);
    ASSERT_EQ(header_->state(), RefreshState::Refreshing);
    const auto drawn = framesEndingTheRefreshAfter(c.replyFrame);
    EXPECT_NEAR(drawn.front(), -c.pull, 1e-6) << "the frame of the release shows the list where the finger left it";
    EXPECT_GE(drawn[1] - drawn[0], (c.pull - RefreshComponent::kHeight) / 10) << "the first frame after it has moved";
    if (c.replyFrame < kArrival) {
      const std::size_t reply = static_cast<std::size_t>(c.replyFrame);
      EXPECT_GE(drawn[reply + 1] - drawn[reply], -drawn[reply] / 20) << "the frame after the reply heads for the top";
    }
    for (std::size_t i = 1; i < drawn.size(); ++i) EXPECT_GE(drawn[i], drawn[i - 1]) << "turned back in frame " << i;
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

// A press on the list while it moves into or out of the strip's place holds it where it shows,
// with no jump to where the move was going; let go, it goes back within its edges from there.
TEST_F(PullToRefreshFramesTest, APressWhileTheListMovesToOrFromTheStripHoldsItWhereItShows) {
  struct Case {
    const char* what;
    std::function<void()> start;
  };
  const Case cases[] = {
      {"springing to the strip after a pull", [this] { pullAndLetGo(0); }},
      {"the strip sliding out as a reply ends the refresh",
       [this] {
         pullAndLetGo(0);
         driver_.advance(1);
         header_->endRefreshing();
       }},
      {"the strip sliding in as a refresh begins from code", [this] { header_->beginRefreshing(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.start();
    for (int frame = 0; frame < 5; ++frame) driver_.advance(kFrame);
    const double shown = drawnOffset();
    input_.apply(pointer(HostEvent::Kind::PointerDown, 100, 300));
    EXPECT_NEAR(drawnOffset(), shown, 1e-9) << "held where it shows";
    EXPECT_NEAR(list_->contentOffset().y, shown, 1e-9);
    driver_.advance(0.5);
    EXPECT_NEAR(drawnOffset(), shown, 1e-9) << "still held";
    input_.apply(pointer(HostEvent::Kind::PointerUp, 100, 300));
    const auto drawn = framesEndingTheRefreshAfter(-1);
    EXPECT_LE(largestStep(drawn), 20);
    EXPECT_GE(drawn.back(), list_->minimumContentOffset().y);
    EXPECT_LE(drawn.back(), list_->maximumContentOffset().y);
    EXPECT_FALSE(list_->isDecelerating());
    header_->endRefreshing();
    list_->setContentOffset(Point{0, 0});
    driver_.advance(1);
  }
}

}  // namespace
}  // namespace kit
