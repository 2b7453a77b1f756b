#pragma once
// The totals line of an order row, card and detail: "共%@件商品  合计：%@（含运费￥%@）" with the
// number of pieces, the order total and the freight exactly as the server sent them (the
// total without a currency sign, the freight after "￥", nothing reformatted).
#include "orders/records/OrderModel.h"

#include <string>

namespace lz {

class OrderTotalLine {
 public:
  static std::string text(const OrderModel& order);
};

}  // namespace lz
