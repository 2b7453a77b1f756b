#pragma once
// The partner web page pays the order strings the server signed through this helper: the
// string goes to the Alipay client unchanged, and the completion learns once whether the
// payment went through (with the result pairs) or not (with the client's own result).
#include "payment/AlipayPayment.h"

#include <string>

namespace lz {

class QuemingPayOrderHelper {
 public:
  static void alipayForOrder(const std::string& orderString, AlipayPayment::Completion blockCompletion);
};

}  // namespace lz
