/*
 * Supplies the table between DeliveryModel members and reply keys, built once on first use. Each
 * entry gives the member's name, then the key, then the member itself.
 */
#include "delivery/records/DeliveryModel.h"

namespace lz {

const kit::ModelTable<DeliveryModel>& DeliveryModel::modelTable() {
  using M = DeliveryModel;
  static const auto table = kit::ModelTable<M>()
                                .map("delId", "id", &M::delId)
                                .map("orderId", "order_id", &M::orderId)
                                .map("goods_id", "goods_id", &M::goods_id)
                                .map("goodsName", "goods_name", &M::goodsName)
                                .map("number", "number", &M::number)
                                .map("code", "code", &M::code)
                                .map("isOld", "is_old", &M::isOld)
                                .map("created_at", "created_at", &M::created_at)
                                .map("updated_at", "updated_at", &M::updated_at);
  return table;
}

}  // namespace lz
