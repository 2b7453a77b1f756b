#pragma once
// Who takes the freight template picked from the template list in select mode: the
// template's dictionary as the list reply gave it.
#include "kit/foundation/Json.h"

namespace lz {

class GetShippingViewControllerDelegate {
 public:
  virtual ~GetShippingViewControllerDelegate() = default;
  virtual void selectedShipping(const kit::Json& shipping) = 0;
  // Whether this delegate takes a choice; the list ignores taps for one that does not.
  virtual bool respondsToSelectedShipping() const { return true; }
};

}  // namespace lz
