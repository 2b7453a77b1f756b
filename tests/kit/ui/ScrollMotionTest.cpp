// Lists move by themselves once let go, on the manual clock: a flick coasts and slows down,
// content past an edge springs back, and pull-to-refresh strips slide in and out.
#include "kit/foundation/Clock.h"
#include "kit/ui/Animator.h"
#include "kit/ui/RefreshHeader.h"
#include "kit/ui/ScrollMotion.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/ViewController.h"
#include "support/ScreenDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

class CountingScrollDelegate : public kit::ScrollViewDelegate {
 public:
  void scrollViewDidEndDecelerating(kit::ScrollView&) override { ++ended; }
  int ended = 0;
};

class ScrollMotionTest : public ::testing::Test {
 protected:
  static constexpr double kListHeight = 600;

  void SetUp() override {
    list_ = std::make_shared<kit::ScrollView>(kit::Rect(0, 0, 375, kListHeight));
    list_->setContentSize(kit::Size{375, 3000});
    list_->setDelegate(delegate_);
    list_->addScrollObserver([this](kit::ScrollView& list, kit::ScrollEvent event) {
      if (event == kit::ScrollEvent::DidScroll) seen_.push_back(list.contentOffset().y);
    });
    screen_->view()->addSubview(list_);
    driver_.show(screen_);
  }

  // A finger on the list at `offset` moves `travel` points (downwards positive) and lets go
  // at `velocity` points a second.
  void flick(double offset, double travel, double velocity) {
    list_->setContentOffset(kit::Point{0, offset});
    ASSERT_TRUE(list_->beginDragging());
    list_->dragBy(kit::Point{0, travel});
    seen_.clear();
    list_->endDragging(kit::Point{0, velocity});
  }
  double offset() const { return list_->contentOffset().y; }
  double highest() const { return *std::max_element(seen_.begin(), seen_.end()); }
  double lowest() const { return *std::min_element(seen_.begin(), seen_.end()); }

  test::ScreenDriver driver_;
  std::shared_ptr<kit::ViewController> screen_ = std::make_shared<kit::ViewController>();
  std::shared_ptr<kit::ScrollView> list_;
  std::shared_ptr<CountingScrollDelegate> delegate_ = std::make_shared<CountingScrollDelegate>();
  std::vector<double> seen_;
};

TEST_F(ScrollMotionTest, TheRubberBandHoldsAPullBackAsThePlatformDoes) {
  struct Case {
    double finger;
    double shown;
  };
  // (1 - 1 / (x * 0.55 / 600 + 1)) * 600
  for (const Case& c : {Case{0, 0}, Case{100, 50.38}, Case{300, 129.41}, Case{1000, 286.96}, Case{-20, 0}}) {
    EXPECT_NEAR(kit::ScrollMotion::rubberBand(c.finger, kListHeight), c.shown, 0.01) << c.finger;
    if (c.finger > 0) {
      EXPECT_NEAR(kit::ScrollMotion::fingerDistanceFor(c.shown, kListHeight), c.finger, 0.1) << c.finger;
    }
  }

  list_->beginDragging();
  list_->dragBy(kit::Point{0, 300});
  EXPECT_NEAR(offset(), -129.41, 0.01) << "pulled down past the top";
  list_->dragBy(kit::Point{0, -300});
  EXPECT_DOUBLE_EQ(offset(), 0) << "back where it started";
  list_->dragBy(kit::Point{0, -500});
  EXPECT_DOUBLE_EQ(offset(), 500) << "inside the content the list follows the finger";
}

TEST_F(ScrollMotionTest, AFlickCoastsSlowingDownAndStopsAtThePredictedOffset) {
  flick(1000, -10, -1500);  // a flick upwards: the content moves on towards its end
  const double released = 1010;
  const double predicted = released + 1500 / (-1000 * std::log(0.998));
  EXPECT_NEAR(predicted, 1759.25, 0.01);
  EXPECT_DOUBLE_EQ(kit::ScrollMotion::coastDistance(1500), predicted - released);
  EXPECT_DOUBLE_EQ(offset(), released) << "nothing moves before the clock does";
  EXPECT_TRUE(list_->isDecelerating());

  driver_.advance(0.1);
  // v(t) = v0 * 0.998^t (t in ms): the offset is its integral.
  const double after100ms = released + 1500 * (1 - std::pow(0.998, 100)) / (-1000 * std::log(0.998));
  EXPECT_NEAR(offset(), after100ms, 1e-3);  // clock times are seconds since 1970
  const double firstStretch = offset() - released;
  driver_.advance(0.1);
  EXPECT_LT(offset() - released - firstStretch, firstStretch) << "it slows down";

  driver_.advance(5);
  EXPECT_FALSE(list_->isDecelerating());
  EXPECT_DOUBLE_EQ(offset(), predicted);
  EXPECT_TRUE(std::is_sorted(seen_.begin(), seen_.end())) << "it never turns back";
  EXPECT_GT(seen_.size(), 60u) << "the observers see every step";
  EXPECT_EQ(delegate_->ended, 1);
  driver_.advance(1);
  EXPECT_DOUBLE_EQ(offset(), predicted);
}

// The coast stops once less than half a point is left; an edge in that last half point still
// holds it.
TEST_F(ScrollMotionTest, ACoastEndingJustShortOfAnEdgeRestsAtTheEdgeNotPastIt) {
  const double distance = kit::ScrollMotion::coastDistance(1500);
  const double edge = distance - kit::ScrollMotion::kRestDistance / 2;
  auto motion = kit::ScrollMotion::coast(0, 1500, 0);
  EXPECT_DOUBLE_EQ(motion.offsetAt(10, 0, edge, true), edge);
  EXPECT_FALSE(motion.isMoving());
}

// Every start keeps the header's word: by endTime() the motion rests where restingOffset()
// said at its start, and no frame jumps more than the release speed and the spring's pull
// from where the content was let go allow. Starts past an edge are among them: the edges
// having moved under a coast put it there.
TEST_F(ScrollMotionTest, EveryStartRestsByItsEndTimeWhereItSaidWithoutJumping) {
  constexpr double kLow = 0;
  constexpr double kHigh = 1000;
  constexpr double kStart = 100;
  constexpr double kFrame = 1.0 / 60;
  // What the spring adds at most to the speed, a second per point past the edge (w / e < w).
  const double springPull = 7.8 / kit::ScrollMotion::kSpringSeconds;
  for (double offset : {-300.0, -20.0, 0.0, 10.0, 500.0, 999.8, 1000.0, 1040.0, 1600.0}) {
    for (double velocity : {-6000.0, -800.0, -300.0, -1.5, 1.5, 300.0, 800.0, 6000.0}) {
      for (bool bounces : {true, false}) {
        SCOPED_TRACE(::testing::Message() << "from " << offset << " at " << velocity << (bounces ? " bouncing" : ""));
        auto motion = kit::ScrollMotion::coast(offset, velocity, kStart);
        const double rest = motion.restingOffset(kLow, kHigh);
        const double end = motion.endTime();
        const double past = std::max({0.0, kLow - offset, offset - kHigh});
        // A coast put at its resting place makes a last step of under kRestDistance.
        const double largestStep =
            (std::abs(velocity) + springPull * past) * kFrame + kit::ScrollMotion::kRestDistance + 1e-9;
        double shown = offset;
        double steepest = 0;
        for (double now = kStart + kFrame; now < end && motion.isMoving(); now += kFrame) {
          const double next = motion.offsetAt(now, kLow, kHigh, bounces);
          steepest = std::max(steepest, std::abs(next - shown));
          shown = next;
        }
        if (motion.isMoving()) shown = motion.offsetAt(end, kLow, kHigh, bounces);
        EXPECT_FALSE(motion.isMoving()) << "still moving at its end time";
        EXPECT_NEAR(shown, rest, 1e-9);
        EXPECT_LE(steepest, largestStep);
        EXPECT_GE(shown, kLow);
        EXPECT_LE(shown, kHigh);
      }
    }
  }
}

// Let go past an edge, the content sets off back at once, whatever the finger was doing: the
// first frame already covers a tenth of the way (a quarter for content a few points past, so
// that it moves a pixel), the steps fall from the second frame on (but for the last half point
// put at the edge), and it rests on the edge by the spring's end without passing it, unless it
// was let go moving back faster than the spring's rate times the distance.
TEST_F(ScrollMotionTest, LetGoPastAnEdgeTheContentSetsOffBackAtOnceAndSlowsIntoTheEdge) {
  constexpr double kLow = 0;
  constexpr double kHigh = 1000;
  constexpr double kStart = 100;
  constexpr double kFrame = 1.0 / 60;
  const double rate = 7.8 / kit::ScrollMotion::kSpringSeconds;
  for (double offset : {-161.0, -6.0, -2.0, 1100.0, 1002.0}) {
    const double edge = offset < kLow ? kLow : kHigh;
    const double distance = std::abs(edge - offset);
    const double back = edge > offset ? 1 : -1;  // the direction of the edge
    // Speeds towards the edge: still pulling outwards fast or slowly, at a standstill, moving
    // back slowly, moving back fast.
    for (double towards : {-3000.0, -100.0, 0.0, rate * distance / 4, 1.5 * rate * distance}) {
      SCOPED_TRACE(::testing::Message() << "from " << offset << " moving " << towards << " towards the edge");
      auto motion = kit::ScrollMotion::letGo(offset, kLow, kHigh, back * towards, kStart);
      const double end = motion.endTime();
      std::vector<double> shown{offset};
      for (double now = kStart + kFrame; motion.isMoving(); now += kFrame) shown.push_back(motion.offsetAt(now, kLow, kHigh, true));
      const double first = back * (shown[1] - offset);
      EXPECT_GE(first, distance / (distance < 3 ? 4 : 10)) << "the first frame moves back";
      const bool runsOn = towards > rate * distance;
      double farthest = -distance;  // past the edge, towards the content
      for (std::size_t i = 1; i < shown.size(); ++i) {
        const double step = std::abs(shown[i] - shown[i - 1]);
        if (!runsOn) {
          EXPECT_LE(step, first * 1.05 + kit::ScrollMotion::kRestDistance) << "frame " << i;
          if (i >= 3) {
            EXPECT_LE(step, std::abs(shown[i - 1] - shown[i - 2]) + kit::ScrollMotion::kRestDistance) << "frame " << i;
          }
        }
        farthest = std::max(farthest, back * (shown[i] - edge));
      }
      if (runsOn) {
        EXPECT_GT(farthest, 0) << "let go moving back fast, it runs on past the edge";
      } else {
        EXPECT_LE(farthest, 0) << "it never passes the edge";
      }
      EXPECT_DOUBLE_EQ(shown.back(), edge);
      EXPECT_LE(kStart + (shown.size() - 1) * kFrame, end + kFrame) << "at rest by its end time";
    }
  }
}

TEST_F(ScrollMotionTest, TheFingerDistanceUndoesTheRubberBandAtAnyReach) {
  // In view lengths: a slight pull, ordinary ones, and far beyond what a finger makes (a
  // list pulled by code).
  for (double lengths : {1e-3, 0.5, 3.0, 100.0, 1816.0, 2000.0, 1e4, 1e6}) {
    const double finger = lengths * kListHeight;
    const double shown = kit::ScrollMotion::rubberBand(finger, kListHeight);
    EXPECT_NEAR(kit::ScrollMotion::fingerDistanceFor(shown, kListHeight), finger, finger * 1e-6) << lengths;
  }
  // The band never shows a whole view length: content there answers the farthest distance.
  const double farthest = kit::ScrollMotion::fingerDistanceFor(kListHeight, kListHeight);
  EXPECT_TRUE(std::isfinite(farthest));
  EXPECT_GT(farthest, 1e12 * kListHeight);
  EXPECT_EQ(kit::ScrollMotion::fingerDistanceFor(2 * kListHeight, kListHeight), farthest);
}

// Rows reloaded under a coast: the end of the content comes up past where the list shows.
// The list goes on from where it was and springs back to the new end; taller content lets
// the coast run on.
TEST_F(ScrollMotionTest, RowsReloadedUnderACoastBringItBackFromWhereItShows) {
  struct Case {
    const char* what;
    double contentHeight;
  };
  constexpr double kFrame = kit::ScrollView::kMotionTick;
  for (const Case& c : {Case{"fewer rows", 1500}, Case{"far fewer rows", 700}, Case{"more rows", 6000}}) {
    SCOPED_TRACE(c.what);
    list_->setContentSize(kit::Size{375, 3000});
    flick(600, 0, -3000);
    const double coastEnd = kit::Clock::now() + kit::ScrollMotion::coast(600, 3000, 0).endTime();
    for (int frame = 0; frame < 12; ++frame) driver_.advance(kFrame);
    const double before = offset();
    const double coastStep = before - seen_[seen_.size() - 2];
    list_->setContentSize(kit::Size{375, c.contentHeight});
    const double end = list_->maximumContentOffset().y;
    std::vector<double> after;
    while (list_->isDecelerating() && kit::Clock::now() < coastEnd + 1) {
      driver_.advance(kFrame);
      after.push_back(offset());
    }
    ASSERT_FALSE(after.empty());
    EXPECT_NEAR(after.front(), before, coastStep + 1) << "no jump as the rows change";
    EXPECT_LE(kit::Clock::now(), coastEnd + kFrame) << "at rest by the coast's end time";
    EXPECT_FALSE(list_->isDecelerating());
    if (c.contentHeight < 3000) {
      EXPECT_DOUBLE_EQ(offset(), end) << "back at the new end";
    } else {
      EXPECT_NEAR(offset(), 600 + kit::ScrollMotion::coastDistance(3000), 1e-9) << "the coast ran its course";
    }
  }
  EXPECT_EQ(delegate_->ended, 3);
}

TEST_F(ScrollMotionTest, ACoastIntoTheEndBouncesPastItAndSettlesThereOrStopsThereWithoutBounce) {
  const double end = list_->maximumContentOffset().y;
  flick(end - 300, 0, -2500);
  driver_.advance(3);
  EXPECT_GT(highest(), end + 10) << "it ran on past the end";
  EXPECT_DOUBLE_EQ(offset(), end);
  EXPECT_FALSE(list_->isDecelerating());

  list_->setBounces(false);
  flick(end - 300, 0, -2500);
  driver_.advance(3);
  EXPECT_DOUBLE_EQ(highest(), end) << "stopped at the end";
  EXPECT_DOUBLE_EQ(offset(), end);

  list_->setBounces(true);
  flick(300, 0, 2500);  // downwards, into the top
  driver_.advance(3);
  EXPECT_LT(lowest(), -10);
  EXPECT_DOUBLE_EQ(offset(), 0);
}

TEST_F(ScrollMotionTest, LetGoPastTheTopItSpringsBackToTheEdgeWithinHalfASecond) {
  list_->beginDragging();
  list_->dragBy(kit::Point{0, 300});
  const double pulled = offset();
  seen_.clear();
  list_->endDragging();
  EXPECT_DOUBLE_EQ(offset(), pulled) << "still where the finger left it";
  driver_.advance(0.1);
  EXPECT_GT(offset(), pulled);
  EXPECT_LT(offset(), 0);
  driver_.advance(kit::ScrollMotion::kSpringSeconds);
  EXPECT_DOUBLE_EQ(offset(), 0);
  EXPECT_FALSE(list_->isDecelerating());
  EXPECT_LE(highest(), 0) << "critically damped: it never passes the edge";
  EXPECT_EQ(delegate_->ended, 1);
}

TEST_F(ScrollMotionTest, ATouchStopsTheMotionWhereItIsAndContentPlacedByCodeStaysPut) {
  flick(1000, 0, -1500);
  driver_.advance(0.2);
  const double caught = offset();
  EXPECT_TRUE(list_->stopMotion());
  driver_.advance(2);
  EXPECT_DOUBLE_EQ(offset(), caught);
  EXPECT_FALSE(list_->stopMotion()) << "nothing left to stop";

  flick(1000, 0, -1500);
  driver_.advance(0.2);
  list_->setContentOffset(kit::Point{0, 40});
  driver_.advance(2);
  EXPECT_DOUBLE_EQ(offset(), 40);

  // Caught while springing back, then let go: it springs back from there.
  list_->beginDragging();
  list_->dragBy(kit::Point{0, 300});
  list_->endDragging();
  driver_.advance(0.05);
  EXPECT_TRUE(list_->stopMotion());
  const double held = offset();
  driver_.advance(1);
  EXPECT_DOUBLE_EQ(offset(), held);
  list_->settle();
  driver_.advance(1);
  EXPECT_DOUBLE_EQ(offset(), 0);
}

// Let go past the strip, the list springs into the strip's place by its own motion; a
// refresh ended with the list at rest slides the strip out over a quarter second.
TEST_F(ScrollMotionTest, LetGoPastARefreshHeaderTheListSpringsToItAndItSlidesOutOverAQuarterSecond) {
  auto header = kit::RefreshHeader::attach(list_);
  auto boundsMoves = [&] {
    std::vector<kit::Transition> moves;
    for (const auto& t : kit::Animator::shared().transitions(list_.get())) {
      if (t.property == "bounds") moves.push_back(t);
    }
    return moves;
  };
  list_->beginDragging();
  list_->dragBy(kit::Point{0, kit::ScrollMotion::fingerDistanceFor(80, kListHeight)});
  seen_.clear();
  list_->endDragging();
  ASSERT_EQ(header->state(), kit::RefreshState::Refreshing);
  EXPECT_NEAR(offset(), -80, 1e-9) << "where the finger left it, the strip's room taken";
  EXPECT_DOUBLE_EQ(list_->minimumContentOffset().y, -kit::RefreshComponent::kHeight);
  EXPECT_TRUE(boundsMoves().empty()) << "no slide: the list's own motion takes it there";
  EXPECT_TRUE(list_->isDecelerating());
  driver_.advance(kit::ScrollMotion::kSpringSeconds + kit::ScrollView::kMotionTick);
  EXPECT_DOUBLE_EQ(offset(), -kit::RefreshComponent::kHeight);
  EXPECT_FALSE(list_->isDecelerating());
  EXPECT_LE(highest(), -kit::RefreshComponent::kHeight) << "it stops at the strip, not past it";

  header->endRefreshing();
  EXPECT_DOUBLE_EQ(offset(), 0);
  auto closing = boundsMoves();
  ASSERT_EQ(closing.size(), 1u);
  EXPECT_DOUBLE_EQ(std::get<kit::Rect>(closing[0].from).origin.y, -kit::RefreshComponent::kHeight);
  EXPECT_DOUBLE_EQ(std::get<kit::Rect>(closing[0].to).origin.y, 0);
  EXPECT_DOUBLE_EQ(closing[0].duration, 0.25);
  EXPECT_DOUBLE_EQ(closing[0].beginTime(), kit::Clock::now());
  driver_.advance(0.2);
  EXPECT_EQ(boundsMoves().size(), 1u) << "still closing";
  driver_.advance(0.1);
  EXPECT_TRUE(boundsMoves().empty());
}

}  // namespace
