/*
 * Maps three reply keys to a goods row; num has no entry here, so mapping leaves it at its initial
 * 0.
 */
#include "team/records/SaleGoodsModel.h"

namespace lz {

const kit::ModelTable<SaleGoodsModel>& SaleGoodsModel::modelTable() {
  using M = SaleGoodsModel;
  static const auto table = kit::ModelTable<M>()
                                .map("goodsId", "id", &M::goodsId)
                                .map("image", "goods_img", &M::image)
                                .map("goodsName", "name", &M::goodsName);
  return table;
}

}  // namespace lz
