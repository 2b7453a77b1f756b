#include "kit/foundation/WorkBudget.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <stop_token>

namespace {

using kit::WorkBudget;
using namespace std::chrono_literals;

// Work of the thread's CPU until the budget says otherwise; the verdict and how many looks.
struct Worked {
  WorkBudget::Verdict verdict;
  std::uint64_t looks = 0;
};

Worked workUntilItEnds(WorkBudget& budget, std::chrono::nanoseconds atMost) {
  Worked worked{WorkBudget::Verdict::Go};
  volatile std::uint64_t sink = 0;
  const auto start = WorkBudget::threadCpuTime();
  while ((worked.verdict = budget.look()) == WorkBudget::Verdict::Go && WorkBudget::threadCpuTime() - start < atMost) {
    ++worked.looks;
    for (int i = 0; i < 1000; ++i) sink = sink + static_cast<std::uint64_t>(i);
  }
  return worked;
}

// The CPU limit holds from the budget's beginning and is seen within about a millisecond of
// work after it passes, never before; a stop is seen at the very next look, and the verdict
// stays.
TEST(WorkBudgetTest, EndsTheWorkAtItsLimitOfCpuTimeOrItsStop) {
  WorkBudget budget({}, 30ms);
  const Worked worked = workUntilItEnds(budget, 2s);
  EXPECT_EQ(worked.verdict, WorkBudget::Verdict::Spent);
  EXPECT_GE(budget.spent(), 30ms);
  EXPECT_LT(budget.spent(), 300ms);
  EXPECT_GT(worked.looks, 100u) << "a look is cheap enough to make far more often than the clock is read";
  EXPECT_EQ(budget.look(), WorkBudget::Verdict::Spent);

  WorkBudget raised({}, 1ms);
  raised.setLimit(WorkBudget::kUnlimited);
  EXPECT_EQ(workUntilItEnds(raised, 20ms).verdict, WorkBudget::Verdict::Go);
  raised.setLimit(1ms);
  EXPECT_EQ(raised.look(), WorkBudget::Verdict::Spent) << "a limit already passed is seen at the next look";

  std::stop_source source;
  WorkBudget stopped(source.get_token(), 1h);
  EXPECT_TRUE(stopped.ok());
  source.request_stop();
  EXPECT_EQ(stopped.look(), WorkBudget::Verdict::Stopped);
  EXPECT_EQ(stopped.stopToken().stop_requested(), true);
}

}  // namespace
