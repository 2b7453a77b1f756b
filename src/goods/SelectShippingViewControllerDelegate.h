#pragma once
// Who takes the courier (freight template) picked in the courier picker: the template object
// as the courier reply gave it (at least `id` and `template_name`).
#include "kit/foundation/Json.h"

namespace lz {

class SelectShippingViewControllerDelegate {
 public:
  virtual ~SelectShippingViewControllerDelegate() = default;
  virtual void selectedShipping(const kit::Json& shipping) = 0;
  // Whether this delegate takes a choice; the picker ignores taps for one that does not.
  virtual bool respondsToSelectedShipping() const { return true; }
};

}  // namespace lz
