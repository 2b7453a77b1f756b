#include "orders/MyOrderDetailViewController.h"

#include "app/ObjectHelper.h"
#include "kit/foundation/Value.h"

namespace lz {

namespace {

// Shipper ids from this one up are agents, who are called; below it customer service answers.
constexpr long long kFirstAgentShipper = 2;

}  // namespace

MyOrderDetailViewController::MyOrderDetailViewController() : OrderDetailPage("联系发货人") {}

void MyOrderDetailViewController::contactAction() {
  if (kit::value::integerValue(kit::field(orderDetailDict(), "consignor_id")) < kFirstAgentShipper) {
    jumpQQ();
    return;
  }
  const std::string& mobile = orderModel().consignorMobile;
  if (ObjectHelper::isNullString(mobile)) return;
  offerCall(mobile);
}

}  // namespace lz
