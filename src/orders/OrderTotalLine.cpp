/*
 * Joins three order strings with fixed text; an empty one leaves a gap.
 */
#include "orders/OrderTotalLine.h"

namespace lz {

std::string OrderTotalLine::text(const OrderModel& order) {
  return "共" + order.goodsNumber + "件商品  合计：" + order.orderPrice + "（含运费￥" + order.shippingPrice + "）";
}

}  // namespace lz
