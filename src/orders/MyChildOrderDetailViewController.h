#pragma once
// "订单详情" of a subordinate's order, with "联系下单人" offering a call to the consignee and a
// bar at the bottom with "申请代发" and "审核通过", which do nothing. No screen opens it yet.
#include "kit/ui/Button.h"
#include "orders/OrderDetailPage.h"

#include <memory>

namespace lz {

class MyChildOrderDetailViewController : public OrderDetailPage {
 public:
  static constexpr double kBottomBarHeight = 40;
  static constexpr kit::Color kApplyColor = kit::Color::rgb(255, 174, 0);
  static constexpr kit::Color kAuditColor = kit::Color::rgb(236, 41, 41);

  MyChildOrderDetailViewController();

  // Offers to call the consignee's phone of the detail record.
  void contactAction() override;

  const std::shared_ptr<kit::View>& bottomView();
  const std::shared_ptr<kit::Button>& upButton();
  const std::shared_ptr<kit::Button>& auditButton();

 protected:
  std::shared_ptr<kit::View> bottomBar() override { return bottomView(); }

 private:
  std::shared_ptr<kit::View> bottomView_;
  std::shared_ptr<kit::Button> upButton_;
  std::shared_ptr<kit::Button> auditButton_;
};

}  // namespace lz
