#pragma once
// The sample server's content desk: articles by category and by search, training videos
// with their likes, system messages with their read state, feedback and the customer-service
// contacts.
#include "SampleRoutes.h"

namespace lz::test {

class SampleContentDesk {
 public:
  static void addTo(SampleRoutes& routes);
};

}  // namespace lz::test
