#pragma once
// The sample server's team desk: stock figures of the agent and of its subordinates, the two
// subordinate lists, rating the superior and the agent's own score, team changes, rebates to
// subordinates, the monthly performance report and retail sales with their log.
#include "SampleRoutes.h"

namespace lz::test {

class SampleTeamDesk {
 public:
  static void addTo(SampleRoutes& routes);
  // A superior rated below this (out of 10) this month may be left.
  static constexpr double kScoreToLeave = 6;
};

}  // namespace lz::test
