#pragma once
// The sample server's order desk: an agent's own orders and its subordinates' orders by
// state, their counters and detail, and the actions on them (confirming receipt, approving,
// cancelling with a refund).
#include "SampleRoutes.h"

namespace lz::test {

class SampleOrderDesk {
 public:
  static void addTo(SampleRoutes& routes);
};

}  // namespace lz::test
