#pragma once
// Told when an application for shipping by the superior or the company has gone through;
// the argument is null.
#include "kit/foundation/Json.h"

namespace lz {

class AgentShippingViewControllerDelegate {
 public:
  virtual ~AgentShippingViewControllerDelegate() = default;
  virtual void selectedShipping(const kit::Json& shipping) = 0;
  // Whether this delegate takes the report; one that does not is not told.
  virtual bool respondsToSelectedShipping() const { return true; }
};

}  // namespace lz
