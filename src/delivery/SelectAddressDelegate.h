#pragma once
// Who takes the consignee address picked from the address list in select mode: the order
// confirmation screen. The address is the list reply's own dictionary, with all its keys.
#include "kit/foundation/Json.h"

namespace lz {

class SelectAddressDelegate {
 public:
  virtual ~SelectAddressDelegate() = default;
  virtual void select(const kit::Json& address) = 0;
  // Whether this delegate takes a choice; the list ignores taps for one that does not.
  virtual bool respondsToSelect() const { return true; }
};

}  // namespace lz
