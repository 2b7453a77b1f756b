/*
 * Requests the courier companies to fill the picker and passes a picked row on to a weakly held
 * delegate.
 */
#include "delivery/GetShippingConpanyViewController.h"

#include "api/DeliveryRequests.h"
#include "screen/MessageShowView.h"
#include "screen/Road.h"

namespace lz {

void GetShippingConpanyViewController::loadData() {
  road(*this, std::make_shared<GetShippingCompanyApi>())
      .progress("加载中...")
      .onReply([](GetShippingConpanyViewController& self, GetShippingCompanyApi& api) {
        if (!api.done()) MessageShowView::showMessage(api.errorMsg().value_or(""));
        self.showRows(api.result());
      })
      .failureMessage("")
      .start();
}

bool GetShippingConpanyViewController::report(const kit::Json& row) {
  auto chooser = delegate();
  // The result tells the caller whether the row was delivered: false when the delegate is gone or
  // takes no choices.
  if (!chooser || !chooser->respondsToSelectShipping()) return false;
  chooser->selectShipping(row);
  return true;
}

}  // namespace lz
