/*
 * Checks repeating and one-shot timers on a manual clock, so hours or seconds pass only when a
 * test moves the time. Callbacks run inside the test's own calls to advance, runOnce or fire, and
 * may invalidate the timer they are given. The loop keeps a scheduled timer alive even without
 * another owner, so the fixture resets the shared loop after each test and then restores the real
 * clock.
 */
#include "kit/foundation/Clock.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Timer.h"

#include <gtest/gtest.h>

namespace {

class TimerTest : public ::testing::Test {
 protected:
  void SetUp() override { kit::Clock::useManual(); }
  void TearDown() override {
    kit::RunLoop::main().reset();
    kit::Clock::useReal();
  }
};

TEST_F(TimerTest, RepeatingTimerTicksOncePerIntervalThrough61Ticks) {
  int count = 60;
  std::vector<int> shown;
  bool liveAgain = false;
  auto timer = kit::Timer::scheduled(1.0, true, [&](kit::Timer& t) {
    if (count <= 0) {
      t.invalidate();
      liveAgain = true;
      return;
    }
    --count;
    shown.push_back(count);
  });
  // Sixty ticks fit into 60.5 seconds and take count from 60 to 0, so 59 down to 0 are shown. The
  // tick at 61 finds zero and only invalidates the timer.
  kit::RunLoop::main().advance(60.5);
  EXPECT_EQ(shown.size(), 60u);
  EXPECT_EQ(shown.front(), 59);
  EXPECT_EQ(shown.back(), 0);
  EXPECT_FALSE(liveAgain);
  kit::RunLoop::main().advance(1.0);
  EXPECT_TRUE(liveAgain);
  EXPECT_FALSE(timer->isValid());
  kit::RunLoop::main().advance(10.0);
  EXPECT_EQ(shown.size(), 60u);
}

TEST_F(TimerTest, ScheduledTimerKeepsItsCapturesAliveUntilInvalidated) {
  auto owner = std::make_shared<int>(7);
  std::weak_ptr<int> weak = owner;
  auto timer = kit::Timer::scheduled(1.0, true, [owner](kit::Timer&) {});
  // From here the copy captured by the callback is the only strong reference, so weak shows
  // whether the timer still holds its callback.
  owner.reset();
  EXPECT_FALSE(weak.expired());
  timer->invalidate();
  EXPECT_TRUE(weak.expired());
}

TEST_F(TimerTest, FireRunsAtOnceAndEndsAOneShotTimer) {
  int ticks = 0;
  auto timer = kit::Timer::scheduled(5.0, false, [&](kit::Timer&) { ++ticks; });
  timer->fire();
  EXPECT_EQ(ticks, 1);
  EXPECT_FALSE(timer->isValid());
  // Passes the original due time at 5 seconds, to show that the early fire used up the only tick.
  kit::RunLoop::main().advance(10);
  EXPECT_EQ(ticks, 1);
}

TEST_F(TimerTest, TwoTimersMayCountTheSameCounter) {
  int counter = 10;
  auto a = kit::Timer::scheduled(1.0, true, [&](kit::Timer&) { --counter; });
  auto b = kit::Timer::scheduled(1.0, true, [&](kit::Timer&) { --counter; });
  kit::RunLoop::main().advance(3.0);
  // Two timers with three ticks each take 6 from 10.
  EXPECT_EQ(counter, 4);
  a->invalidate();
  b->invalidate();
}

}  // namespace

namespace {

TEST_F(TimerTest, ALateRepeatingTimerKeepsItsScheduleAndSkipsMissedTicks) {
  const double start = kit::Clock::now();
  std::vector<double> ticks;
  auto timer = kit::Timer::scheduled(1.0, true, [&](kit::Timer&) { ticks.push_back(kit::Clock::now() - start); });
  // The loop was busy for 3.5 s: one late tick, then the next on the original schedule.
  kit::Clock::setManualTime(start + 3.5);
  // The ticks due at 1, 2 and 3 seconds come as a single one, seen at 3.5.
  kit::RunLoop::main().runOnce();
  kit::RunLoop::main().advance(0.5);
  kit::RunLoop::main().advance(1.0);
  EXPECT_EQ(ticks, (std::vector<double>{3.5, 4.0, 5.0}));
  timer->invalidate();
}

TEST_F(TimerTest, ATimerOwnedOnlyByItsBlockEndsWhenInvalidatedFromTheBlock) {
  std::weak_ptr<kit::Timer> weak;
  int ticks = 0;
  {
    auto timer = kit::Timer::scheduled(1.0, true, [&](kit::Timer& t) {
      if (++ticks == 3) t.invalidate();
    });
    weak = timer;
  }
  EXPECT_FALSE(weak.expired()) << "the loop keeps a scheduled timer";
  kit::RunLoop::main().advance(10);
  EXPECT_EQ(ticks, 3);
  EXPECT_TRUE(weak.expired());
  EXPECT_EQ(kit::RunLoop::main().timerCount(), 0u);
}

}  // namespace
