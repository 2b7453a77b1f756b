/*
 * Passes an order string and its completion unchanged to the Alipay payment call.
 */
#include "payment/QuemingPayOrderHelper.h"

#include <utility>

namespace lz {

void QuemingPayOrderHelper::alipayForOrder(const std::string& orderString, AlipayPayment::Completion blockCompletion) {
  AlipayPayment::pay(orderString, std::move(blockCompletion));
}

}  // namespace lz
