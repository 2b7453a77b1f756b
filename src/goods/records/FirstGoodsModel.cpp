/*
 * Maps a goods row's reply keys to its fields; `num` has no row, so the chosen quantity stays
 * outside the mapping.
 */
#include "goods/records/FirstGoodsModel.h"

namespace lz {

const kit::ModelTable<FirstGoodsModel>& FirstGoodsModel::modelTable() {
  using M = FirstGoodsModel;
  // `id` is the goods' own id here, whereas BookingOrderModel takes that from `goods_id`.
  static const auto table = kit::ModelTable<M>()
                                .map("goodsId", "id", &M::goodsId)
                                .map("image", "goods_img", &M::image)
                                .map("goodsName", "name", &M::goodsName)
                                .map("price", "user_price", &M::price);
  return table;
}

}  // namespace lz
