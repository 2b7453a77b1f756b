#pragma once
// Hears which channel was picked on the channel list: the row's dictionary ("text",
// "paymentId", "image"). A delegate that takes picks says so by answering true.
#include "kit/foundation/Json.h"

namespace lz {

class PaymentViewControllerDelegate {
 public:
  virtual ~PaymentViewControllerDelegate() = default;
  virtual void selectedPayment(const kit::Json& payment) { (void)payment; }
  virtual bool respondsToSelectedPayment() const { return false; }
};

}  // namespace lz
