/*
 * Passes an already prepared order string and its completion straight on to the Alipay payment
 * call.
 */
#include "payment/PayOrderHelper.h"

#include <utility>

namespace lz {

void PayOrderHelper::alipayForOrder(const std::string& orderString, AlipayPayment::Completion blockCompletion) {
  AlipayPayment::pay(orderString, std::move(blockCompletion));
}

}  // namespace lz
