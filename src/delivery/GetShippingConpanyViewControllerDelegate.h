#pragma once
// Who takes the courier company picked from the courier list: its dictionary ("id",
// "express_name") as the reply gave it.
#include "kit/foundation/Json.h"

namespace lz {

class GetShippingConpanyViewControllerDelegate {
 public:
  virtual ~GetShippingConpanyViewControllerDelegate() = default;
  virtual void selectShipping(const kit::Json& company) = 0;
  // Whether this delegate takes a choice; the picker ignores taps for one that does not.
  virtual bool respondsToSelectShipping() const { return true; }
};

}  // namespace lz
