#pragma once
// The sample server's delivery desk: shipping a subordinate's order by waybill number (with
// or without goods codes), asking the superior or the company to ship it, the logistics
// trace, freight templates and couriers, consignee addresses and the region tree.
#include "SampleRoutes.h"

namespace lz::test {

class SampleDeliveryDesk {
 public:
  static void addTo(SampleRoutes& routes);
};

}  // namespace lz::test
