/*
 * Feeds the shared picker with the region reply's result and passes a tapped row to a weakly held
 * delegate, which may be gone by then.
 */
#include "delivery/GetShippingProvinceViewController.h"

#include "api/DeliveryRequests.h"
#include "screen/Road.h"

namespace lz {

void GetShippingProvinceViewController::loadData() {
  road(*this, std::make_shared<GetRegionListApi>())
      .progress("加载中...")
      .onDone([](GetShippingProvinceViewController& self, GetRegionListApi& api) { self.showRows(api.result()); })
      .failureMessage("")
      .start();
}

bool GetShippingProvinceViewController::report(const kit::Json& row) {
  auto chooser = delegate();
  // False keeps the picker on screen.
  if (!chooser || !chooser->respondsToSelectShippingProvince()) return false;
  chooser->selectShippingProvince(row);
  return true;
}

}  // namespace lz
