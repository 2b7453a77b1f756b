/*
 * Lists the agent's own orders under tabs and offers buttons on shipped ones only. A tap on the
 * receipt button finds its order through the sender's tag and asks first; the request goes out
 * once that question is confirmed.
 */
#include "orders/MyOrderViewController.h"

#include "api/OrderRequests.h"
#include "kit/ui/NavigationController.h"
#include "orders/MyOrderTableViewCell.h"

namespace lz {

namespace {

constexpr long long kOwnShippedStatus = 4;

OrderTabsViewController::Look ownOrdersLook() {
  OrderTabsViewController::Look look;
  look.title = "我的订单";
  look.tabs = {{"全部", "", "all"},      {"待审核", "2", "payment"}, {"待发货", "3", "audit"},
               {"已发货", "4", "delivery"}, {"已完成", "5", "done"},    {"已取消", "0", "cancel"},
               {"代发单", "22", "agent"}};
  look.side = OrderCounters::Side::Own;
  look.tableStyle = kit::TableViewStyle::Plain;
  return look;
}

}  // namespace

MyOrderViewController::MyOrderViewController() : OrderTabsViewController(ownOrdersLook()) {}

void MyOrderViewController::getOrderCount() { requestCounters<GetOrderNumberApi>(); }

void MyOrderViewController::loadDataWithStatus(const Page& page) { requestPage<GetOrderListApi>(page); }

std::shared_ptr<OrderRowCell> MyOrderViewController::makeRow(std::size_t row, const OrderModel& order) {
  auto cell = std::make_shared<MyOrderTableViewCell>();
  cell->configureForCell(order);
  // Both start hidden, so a row in a state other than 4 offers nothing. A shipped order with
  // `fromAgentOrderId` 0 gets both buttons wired, one with 7 only the left.
  cell->cell1Button()->setHidden(true);
  cell->cell2Button()->setHidden(true);
  if (order.status == kOwnShippedStatus) {
    wireCheckShipping(cell->cell1Button(), row);
    // An order shipped through a drop-shipping request is confirmed where it came from.
    if (order.fromAgentOrderId <= 0) {
      wireRowButton(cell->cell2Button(), row, "确认收货", this, &MyOrderViewController::confirmReceiptAlt);
    }
  }
  return cell;
}

void MyOrderViewController::confirmReceiptAlt(kit::Button& sender) {
  const OrderModel* order = orderAtTag(sender.tag());
  if (!order) return;
  ask("是否确认收货", kReceiptQuestionTag, order->orderId);
}

void MyOrderViewController::questionConfirmed(long tag) {
  // The tag only tells which question was confirmed; the order is the one `orderId()` gives,
  // passed to `ask` before.
  if (tag == kReceiptQuestionTag) confirmReceipt(orderId());
}

void MyOrderViewController::confirmReceipt(const std::string& orderId) {
  sendOrderAction<ConfirmOrderApi>(orderId, "收货成功");
}

}  // namespace lz
