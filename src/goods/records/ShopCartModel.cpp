/*
 * Maps a cart line's reply keys to its fields, keeping the line's id apart from that of its goods.
 */
#include "goods/records/ShopCartModel.h"

namespace lz {

const kit::ModelTable<ShopCartModel>& ShopCartModel::modelTable() {
  using M = ShopCartModel;
  // `goods` lands whole in a Json field, so its inner keys have no rows here.
  static const auto table = kit::ModelTable<M>()
                                .map("shopCartId", "id", &M::shopCartId)
                                .map("cTime", "created_at", &M::cTime)
                                .map("num", "number", &M::num)
                                .map("goodsId", "goods_id", &M::goodsId)
                                .map("goodsModel", "goods", &M::goodsModel)
                                .map("vipId", "user_id", &M::vipId);
  return table;
}

}  // namespace lz
