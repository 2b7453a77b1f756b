/*
 * Pairs the reply keys of a catalogue goods record with its fields, in a table built once.
 */
#include "goods/records/GoodsModel.h"

namespace lz {

const kit::ModelTable<GoodsModel>& GoodsModel::modelTable() {
  using M = GoodsModel;
  // `user_price` goes into a double here, while FirstGoodsModel and BookingOrderModel keep it as
  // text, so its spelling is lost: 12.50 and 12.5 become the same number.
  static const auto table = kit::ModelTable<M>()
                                .map("goodsId", "id", &M::goodsId)
                                .map("name", "name", &M::name)
                                .map("pic", "goods_img", &M::pic)
                                .map("price", "user_price", &M::price)
                                .map("sId", "sid", &M::sId)
                                .map("sku", "sku", &M::sku)
                                .map("skuattr", "skuattr", &M::skuattr)
                                .map("tId", "tid", &M::tId)
                                .map("total", "total", &M::total)
                                .map("norms", "norms", &M::norms);
  return table;
}

}  // namespace lz
