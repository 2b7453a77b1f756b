/*
 * Sets up an order row with two 90-point buttons and fills its head with the bare order number
 * and, when `isAgent` is 1 or more, a line carrying `fromAgentOrderNo`.
 */
#include "orders/MyOrderTableViewCell.h"

namespace lz {

namespace {

OrderRowCell::Look ownOrderRowLook() {
  OrderRowCell::Look look;
  look.buttonCount = 2;
  look.buttonWidth = 90;
  look.goods = OrderGoodsInfoView::ownListLook();
  return look;
}

}  // namespace

MyOrderTableViewCell::MyOrderTableViewCell(std::string reuseIdentifier)
    : OrderRowCell(ownOrderRowLook(), std::move(reuseIdentifier)) {}

void MyOrderTableViewCell::configureForCell(const OrderModel& order) {
  Head head;
  head.orderNumber = order.orderNo;
  if (order.isAgent >= 1) head.agentLine = "代发订单：" + order.fromAgentOrderNo;
  fill(order, head);
}

}  // namespace lz
