#pragma once
// "我的订单": the agent's own orders under seven status tabs. A shipped order offers its
// logistics and, unless it came through a drop-shipping request, the receipt confirmation;
// other rows offer no button.
#include "kit/ui/Button.h"
#include "orders/OrderTabsViewController.h"

#include <string>

namespace lz {

class MyOrderViewController : public OrderTabsViewController {
 public:
  static constexpr long kReceiptQuestionTag = 11;

  MyOrderViewController();

  void getOrderCount() override;
  void loadDataWithStatus(const Page& page) override;

  // The receipt question of a row.
  void confirmReceiptAlt(kit::Button& sender);
  // Sends the receipt confirmation for the order.
  void confirmReceipt(const std::string& orderId);

 protected:
  std::shared_ptr<OrderRowCell> makeRow(std::size_t row, const OrderModel& order) override;
  void questionConfirmed(long tag) override;
};

}  // namespace lz
