#pragma once
// Hears of a successful top-up on the short-balance screen: the tapped row's dictionary
// ("text", "paymentId"). A delegate that takes it says so by answering true.
#include "kit/foundation/Json.h"

namespace lz {

class SelectPaymentViewControllerDelegate {
 public:
  virtual ~SelectPaymentViewControllerDelegate() = default;
  virtual void selectedPayment(const kit::Json& payment) { (void)payment; }
  virtual bool respondsToSelectedPayment() const { return false; }
};

}  // namespace lz
