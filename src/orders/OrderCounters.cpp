/*
 * Carries order counters from a server reply into the shared SessionStore and back out, through
 * one table that pairs a reply key with the store's getters and setters. Copying walks the table
 * and writes through the setter of the chosen side; reading finds the row by reply key and calls
 * the getter of that side.
 */
#include "orders/OrderCounters.h"

namespace lz {

const std::vector<OrderCounters::Counter>& OrderCounters::table() {
  using S = SessionStore;
  // Built on the first call and kept, so references to it stay valid. The own and child pointers
  // have the same types, so swapping them in a row would still compile.
  static const std::vector<Counter> counters = {
      {"all", "allNum", "childAllNum", &S::allNum, &S::childAllNum, &S::setAllNum, &S::setChildAllNum},
      {"cancel", "cancelNum", "childCancelNum", &S::cancelNum, &S::childCancelNum, &S::setCancelNum,
       &S::setChildCancelNum},
      {"not_payment", "notPaymentNum", "childNotPaymentNum", &S::notPaymentNum, &S::childNotPaymentNum,
       &S::setNotPaymentNum, &S::setChildNotPaymentNum},
      {"payment", "paymentNum", "childPaymentNum", &S::paymentNum, &S::childPaymentNum, &S::setPaymentNum,
       &S::setChildPaymentNum},
      {"delivery", "deliveryNum", "childDeliveryNum", &S::deliveryNum, &S::childDeliveryNum, &S::setDeliveryNum,
       &S::setChildDeliveryNum},
      {"return_goods", "returnGoodsNum", "childReturnGoodsNum", &S::returnGoodsNum, &S::childReturnGoodsNum,
       &S::setReturnGoodsNum, &S::setChildReturnGoodsNum},
      {"audit", "auditNum", "childAuditNum", &S::auditNum, &S::childAuditNum, &S::setAuditNum, &S::setChildAuditNum},
      {"done", "doneNum", "childDoneNum", &S::doneNum, &S::childDoneNum, &S::setDoneNum, &S::setChildDoneNum},
      {"agent", "agentNum", "childAgentNum", &S::agentNum, &S::childAgentNum, &S::setAgentNum, &S::setChildAgentNum},
  };
  return counters;
}

void OrderCounters::copyIntoSession(const kit::Json& counters, Side side, Scope scope) {
  auto& session = SessionStore::shared();
  for (const Counter& counter : table()) {
    // Without this skip, a reply that has no "all" would read as null and wipe the stored total.
    if (scope == Scope::WithoutAll && counter.replyKey == "all") continue;
    const kit::Json& value = kit::field(counters, counter.replyKey);
    const Setter set = side == Side::Own ? counter.setOwn : counter.setChild;
    (session.*set)(value.is_null() ? SessionStore::Value() : SessionStore::Value(value));
  }
}

long long OrderCounters::stored(std::string_view replyKey, Side side) {
  for (const Counter& counter : table()) {
    if (counter.replyKey != replyKey) continue;
    const Getter get = side == Side::Own ? counter.own : counter.child;
    return SessionStore::integer((SessionStore::shared().*get)());
  }
  // An unknown key gives the same 0 as a counter stored as zero, so callers cannot tell them
  // apart.
  return 0;
}

}  // namespace lz
