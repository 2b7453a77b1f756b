#pragma once
// Who takes the province picked from the province list: its dictionary ("id", "name" and
// the cities the region reply carries) as the reply gave it.
#include "kit/foundation/Json.h"

namespace lz {

class GetShippingProvinceViewControllerDelegate {
 public:
  virtual ~GetShippingProvinceViewControllerDelegate() = default;
  virtual void selectShippingProvince(const kit::Json& province) = 0;
  // Whether this delegate takes a choice; the picker ignores taps for one that does not.
  virtual bool respondsToSelectShippingProvince() const { return true; }
};

}  // namespace lz
