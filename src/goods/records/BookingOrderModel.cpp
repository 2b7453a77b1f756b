/*
 * Ties the reply keys of a booked line to the struct's fields, through one table that the first
 * call builds and later calls share.
 */
#include "goods/records/BookingOrderModel.h"

namespace lz {

const kit::ModelTable<BookingOrderModel>& BookingOrderModel::modelTable() {
  using M = BookingOrderModel;
  // `id` fills orderId and `goods_id` fills goodsId; a field added to the struct stays unmapped
  // until it gets a row here.
  static const auto table = kit::ModelTable<M>()
                                .map("orderId", "id", &M::orderId)
                                .map("goodsId", "goods_id", &M::goodsId)
                                .map("name", "name", &M::name)
                                .map("pic", "goods_img", &M::pic)
                                .map("price", "user_price", &M::price)
                                .map("number", "number", &M::number)
                                .map("orderTotalPrice", "order_total_price", &M::orderTotalPrice);
  return table;
}

}  // namespace lz
