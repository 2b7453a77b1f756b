// The desktop host's frame deadlines: while frames flow, one every sixtieth of a second on a
// steady beat, the wait before a look being only what is left of the interval; a late frame
// makes the next due at once; at rest every turn looks and waits its idle wait.
#include "kit/host/FramePacer.h"

#include <gtest/gtest.h>

namespace kit {
namespace {

constexpr double kFrame = FramePacer::kInterval;
constexpr double kIdle = 1.0 / 60;

TEST(FramePacerTest, WhileFramesFlowTheNextIsDueOneIntervalAfterTheLastWasDue) {
  FramePacer pacer;
  EXPECT_TRUE(pacer.due(10));
  EXPECT_DOUBLE_EQ(pacer.waitBefore(10, kIdle), kIdle) << "at rest: the idle wait";

  pacer.looked(10, true);  // something started to move
  const double drawing = 0.006;
  EXPECT_FALSE(pacer.due(10 + drawing));
  EXPECT_NEAR(pacer.waitBefore(10 + drawing, kIdle), kFrame - drawing, 1e-12)
      << "only the rest of the interval, not a whole one on top of the drawing";
  EXPECT_TRUE(pacer.due(10 + kFrame - FramePacer::kSlack / 2)) << "a wait rounded to milliseconds is on time";

  pacer.looked(10 + kFrame + 0.002, true);  // woke 2 ms late
  EXPECT_NEAR(pacer.waitBefore(10 + kFrame + 0.002 + drawing, kIdle), kFrame - 0.002 - drawing, 1e-12)
      << "the beat holds: the next is due two intervals after the first, not one after the late look";
  EXPECT_EQ(pacer.waitBefore(10, 0), 0) << "never longer than the caller allows";
}

TEST(FramePacerTest, AFrameDrawnLateMakesTheNextDueAtOnce) {
  FramePacer pacer;
  pacer.looked(0, true);
  pacer.looked(kFrame, true);
  const double late = 3 * kFrame + 0.004;  // a frame that took two intervals and more
  pacer.looked(late, true);
  EXPECT_TRUE(pacer.due(late));
  EXPECT_EQ(pacer.waitBefore(late, kIdle), 0);
  pacer.looked(late, true);
  EXPECT_FALSE(pacer.due(late)) << "then the beat starts again from there";
  EXPECT_NEAR(pacer.waitBefore(late, kIdle), kFrame, 1e-12);
}

TEST(FramePacerTest, ALookThatDrawsNothingPutsThePacerAtRest) {
  FramePacer pacer;
  pacer.looked(0, true);
  EXPECT_TRUE(pacer.flowing());
  pacer.looked(kFrame, false);  // the animation ended
  EXPECT_FALSE(pacer.flowing());
  for (double now : {kFrame + 0.0001, kFrame + 0.001, 5.0}) {
    EXPECT_TRUE(pacer.due(now)) << now;
    EXPECT_DOUBLE_EQ(pacer.waitBefore(now, kIdle), kIdle) << "no spinning at rest: " << now;
  }
  pacer.looked(5, true);  // a click changed what shows
  EXPECT_FALSE(pacer.due(5 + 0.001)) << "the frame after it comes one interval later, not at once";
}

}  // namespace
}  // namespace kit
