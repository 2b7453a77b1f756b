/*
 * Sets up an order row with three 80-point buttons and fills its head: the number gets a prefix,
 * and only an order whose `isAgent` is 1 or more gets a second line, carrying `toAgentOrderNo`.
 */
#include "orders/MyChildOrderTableViewCell.h"

namespace lz {

namespace {

OrderRowCell::Look childOrderRowLook() {
  OrderRowCell::Look look;
  look.buttonCount = 3;
  look.buttonWidth = 80;
  look.goods = OrderGoodsInfoView::childListLook();
  return look;
}

}  // namespace

MyChildOrderTableViewCell::MyChildOrderTableViewCell(std::string reuseIdentifier)
    : OrderRowCell(childOrderRowLook(), std::move(reuseIdentifier)) {}

void MyChildOrderTableViewCell::configureForCell(const OrderModel& order) {
  Head head;
  head.orderNumber = "订单号：" + order.orderNo;
  if (order.isAgent >= 1) head.agentLine = "代发订单：" + order.toAgentOrderNo;
  head.numberMovesUp = true;
  fill(order, head);
}

}  // namespace lz
