#pragma once
// "我的下级订单": the orders the agent's subordinates placed with it, under seven status
// tabs, with the superior's actions per row: approve or cancel an order awaiting approval,
// have it shipped by the superior or by the company, ship it by waybill number, follow its
// logistics. A granted shipping application reloads the list.
#include "delivery/AgentShippingViewControllerDelegate.h"
#include "kit/ui/Button.h"
#include "orders/OrderTabsViewController.h"

#include <string>

namespace lz {

class MyChildOrderViewController : public OrderTabsViewController, public AgentShippingViewControllerDelegate {
 public:
  static constexpr long kAuditQuestionTag = 10;
  static constexpr long kCancelQuestionTag = 12;

  MyChildOrderViewController();

  void getOrderCount() override;
  void loadDataWithStatus(const Page& page) override;

  // Row buttons.
  void auditAlt(kit::Button& sender);
  void cancelAlt(kit::Button& sender);
  // Shipping by the superior / by the company, unless the order may not be drop-shipped.
  void ReplaceSendGoods(kit::Button& sender);
  void replaceSendAlt(kit::Button& sender);
  void delivery(kit::Button& sender);
  // Send the approval / the cancellation of the order.
  void auditOrder(const std::string& orderId);
  void cancelOrder(const std::string& orderId);

  // A shipping application went through: page 1 again.
  void selectedShipping(const kit::Json& shipping) override;

 protected:
  std::shared_ptr<OrderRowCell> makeRow(std::size_t row, const OrderModel& order) override;
  void questionConfirmed(long tag) override;

 private:
  void applyForShipping(kit::Button& sender, const char* isCompany);
};

}  // namespace lz
