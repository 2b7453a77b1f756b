#pragma once
// The sample server's shop desk: the catalogue with categories, sizes and prices by
// level, the cart, the order quote with its ordinary and booked lines and freight, and the
// order placed and paid from the balance with the pay password.
#include "SampleRoutes.h"

namespace lz::test {

class SampleShopDesk {
 public:
  static void addTo(SampleRoutes& routes);
  // Orders from this sum of goods on ship free.
  static constexpr long long kFreePostageFrom = 300000;
};

}  // namespace lz::test
