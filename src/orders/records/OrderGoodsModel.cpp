/*
 * Pairs the members a reply fills with the reply's own keys, such as name with goods_name, in one
 * static table that is built on the first call and returned by reference afterwards.
 */
#include "orders/records/OrderGoodsModel.h"

namespace lz {

const kit::ModelTable<OrderGoodsModel>& OrderGoodsModel::modelTable() {
  using M = OrderGoodsModel;
  static const auto table = kit::ModelTable<M>()
                                .map("goodsId", "goods_id", &M::goodsId)
                                .map("name", "goods_name", &M::name)
                                .map("num", "goods_number", &M::num)
                                .map("price", "goods_price", &M::price)
                                .map("pic", "goods_img", &M::pic)
                                .map("brand", "category_name", &M::brand);
  return table;
}

}  // namespace lz
