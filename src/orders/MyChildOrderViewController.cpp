/*
 * Lists the subordinates' orders under tabs and turns the state of each row into the buttons it
 * offers. A tap finds its order again through the sender's tag. Approving and cancelling first ask
 * a question and are sent from `questionConfirmed`; shipping opens another screen, and a shipping
 * application reports back through `selectedShipping`, which reloads the list.
 */
#include "orders/MyChildOrderViewController.h"

#include "api/OrderRequests.h"
#include "delivery/AgentShippingViewController.h"
#include "delivery/DeliveryScanViewController.h"
#include "kit/ui/NavigationController.h"
#include "orders/MyChildOrderTableViewCell.h"

namespace lz {

namespace {

enum : long long {
  kChildCancelledStatus = 0,
  kChildAwaitingApprovalStatus = 2,
  kChildAwaitingShipmentStatus = 3,
  kChildShippedStatus = 4,
  kChildDoneStatus = 5,
  kChildDropShippingStatus = 22,
};

OrderTabsViewController::Look childOrdersLook() {
  // The middle values of five tabs are the row states above written as text; the first tab's is
  // empty, and the last one's, 33, is none of those states.
  OrderTabsViewController::Look look;
  look.title = "我的下级订单";
  look.tabs = {{"全部", "", "all"},      {"待审核", "2", "payment"}, {"待发货", "3", "audit"},
               {"已发货", "4", "delivery"}, {"已完成", "5", "done"},    {"已取消", "0", "cancel"},
               {"代发单", "33", "agent"}};
  look.side = OrderCounters::Side::Child;
  look.tableStyle = kit::TableViewStyle::Grouped;
  look.listOnePointUnderStrip = true;
  return look;
}

// Why an order may not be shipped by the superior or the company, in the order checked.
const char* childDropShippingRefusal(const OrderModel& order) {
  // The first match wins: an order with both `isAgent` and `firstOrder` at 1 gets the first text.
  // Null means that nothing stands against shipping.
  if (order.isAgent >= 1) return "已经申请代发";
  if (order.firstOrder >= 1) return "下级首单不能代发";
  if (order.upgradeOrder >= 1) return "下级升级单不能代发";
  return nullptr;
}

}  // namespace

MyChildOrderViewController::MyChildOrderViewController() : OrderTabsViewController(childOrdersLook()) {}

void MyChildOrderViewController::getOrderCount() { requestCounters<GetChildOrderNumberApi>(); }

void MyChildOrderViewController::loadDataWithStatus(const Page& page) { requestPage<GetChildOrderListApi>(page); }

std::shared_ptr<OrderRowCell> MyChildOrderViewController::makeRow(std::size_t row, const OrderModel& order) {
  auto cell = std::make_shared<MyChildOrderTableViewCell>();
  cell->configureForCell(order);
  auto right = cell->cell2Button();
  auto middle = cell->cell1Button();
  auto left = cell->cell3Button();
  // Hidden from the start, because only an order awaiting approval that is neither a first nor an
  // upgrade order uses it.
  left->setHidden(true);
  // Checked before the state, so an order already linked to a drop-shipping request offers no
  // action whatever its status is.
  if (order.isAgent >= 1) {
    right->setHidden(true);
    middle->setHidden(true);
    return cell;
  }
  switch (order.status) {
    case kChildAwaitingApprovalStatus:
      wireRowButton(right, row, "审核通过", this, &MyChildOrderViewController::auditAlt);
      // `isNew` chooses who may ship: below 1 the superior, which passes "0" on as `isCompany`,
      // from 1 up the company, which passes "1". A first or upgrade order gets this button too;
      // its tap then answers with the refusal.
      if (order.isNew < 1) {
        wireRowButton(middle, row, "上级代发", this, &MyChildOrderViewController::ReplaceSendGoods);
      } else {
        wireRowButton(middle, row, "公司代发", this, &MyChildOrderViewController::replaceSendAlt);
      }
      if (order.firstOrder < 1 && order.upgradeOrder < 1) {
        wireRowButton(left, row, "取消", this, &MyChildOrderViewController::cancelAlt);
      }
      break;
    case kChildAwaitingShipmentStatus:
      wireRowButton(right, row, "发货", this, &MyChildOrderViewController::delivery);
      middle->setHidden(true);
      break;
    case kChildShippedStatus:
      wireCheckShipping(right, row);
      middle->setHidden(true);
      break;
    case kChildDoneStatus:
    case kChildCancelledStatus:
    case kChildDropShippingStatus:
      right->setHidden(true);
      middle->setHidden(true);
      break;
    default:
      // Any other state keeps the two framed, untitled buttons, which do nothing.
      break;
  }
  return cell;
}

void MyChildOrderViewController::auditAlt(kit::Button& sender) {
  // Without an order for the tag the tap does nothing. The id goes along with the question,
  // because the answer comes later and brings only the question's tag.
  if (const OrderModel* order = orderAtTag(sender.tag())) ask("是否审核该订单", kAuditQuestionTag, order->orderId);
}

void MyChildOrderViewController::cancelAlt(kit::Button& sender) {
  if (const OrderModel* order = orderAtTag(sender.tag())) ask("是否取消该订单", kCancelQuestionTag, order->orderId);
}

void MyChildOrderViewController::questionConfirmed(long tag) {
  if (tag == kAuditQuestionTag) auditOrder(orderId());
  if (tag == kCancelQuestionTag) cancelOrder(orderId());
}

void MyChildOrderViewController::auditOrder(const std::string& orderId) {
  sendOrderAction<AuditOrderApi>(orderId, "审核成功");
}

void MyChildOrderViewController::cancelOrder(const std::string& orderId) {
  sendOrderAction<CancelOrderApi>(orderId, "取消成功");
}

void MyChildOrderViewController::ReplaceSendGoods(kit::Button& sender) { applyForShipping(sender, "0"); }

void MyChildOrderViewController::replaceSendAlt(kit::Button& sender) { applyForShipping(sender, "1"); }

void MyChildOrderViewController::applyForShipping(kit::Button& sender, const char* isCompany) {
  const OrderModel* order = orderAtTag(sender.tag());
  if (!order) return;
  // Refused before any screen is made, with the reason told to the user.
  if (const char* refusal = childDropShippingRefusal(*order)) {
    tell(refusal);
    return;
  }
  auto navigation = navigationController();
  if (!navigation) return;
  auto shipping = std::make_shared<AgentShippingViewController>();
  shipping->setOrderId(order->orderId);
  shipping->setIsCompany(isCompany);
  // The list is handed over as a weak reference, so the pushed screen does not keep it alive.
  shipping->setDelegate(kit::weakFrom(this));
  navigation->pushViewController(shipping, true);
}

void MyChildOrderViewController::delivery(kit::Button& sender) {
  const OrderModel* order = orderAtTag(sender.tag());
  auto navigation = navigationController();
  if (!order || !navigation) return;
  auto ship = std::make_shared<DeliveryScanViewController>();
  ship->setOrderId(order->orderId);
  navigation->pushViewController(ship, true);
}

// The record passed in is not used; the reload brings the changed order.
void MyChildOrderViewController::selectedShipping(const kit::Json&) { reloadFromFirstPage(); }

}  // namespace lz
