#pragma once
// One booked (pre-order) line of a quote: an element of the `order` array of the quote's
// `prepay` group. Values stay as the reply gave them; a missing key leaves its field empty.
#include "kit/foundation/ModelMapper.h"

#include <string>

namespace lz {

struct BookingOrderModel {
  std::string orderId;          // id: the line's id, which tells the lines apart
  kit::Json goodsId;            // goods_id: sent when the line is deleted
  std::string name;             // name
  std::string pic;              // goods_img: picture URL
  std::string price;            // user_price: the agent's unit price, shown as received
  kit::Json number;             // number: the booked quantity, shown and sent when deleted
  std::string orderTotalPrice;  // order_total_price
  bool isSelected = false;      // local: chosen for deletion; never read from a reply

  static const kit::ModelTable<BookingOrderModel>& modelTable();
};

}  // namespace lz
