#pragma once
// "订单详情" of an order opened from either order list. Read-only; its one action is the
// contact button "联系发货人": when the company or nobody ships the order (shipper id below 2)
// it opens a QQ chat with customer service, otherwise it offers to call the shipper's mobile
// (nothing when the order has none).
#include "orders/OrderDetailPage.h"

namespace lz {

class MyOrderDetailViewController : public OrderDetailPage {
 public:
  MyOrderDetailViewController();

  void contactAction() override;
};

}  // namespace lz
