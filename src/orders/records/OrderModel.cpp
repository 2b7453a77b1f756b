/*
 * Turns one order object of a reply into an OrderModel in two parts. The static table pairs the
 * flat members with their reply keys, and didMap then converts the nested order_goods list through
 * OrderGoodsModel's own table. A new flat value needs a member and an entry here, while anything
 * nested belongs in didMap.
 */
#include "orders/records/OrderModel.h"

namespace lz {

const kit::ModelTable<OrderModel>& OrderModel::modelTable() {
  using M = OrderModel;
  // Built once, on the first call, and shared by every order mapped later. items has no entry
  // because its value is a list of objects, which didMap converts.
  static const auto table = kit::ModelTable<M>()
                                .map("orderId", "id", &M::orderId)
                                .map("orderNo", "order_sn", &M::orderNo)
                                .map("userId", "user_id", &M::userId)
                                .map("consignorId", "consignor_id", &M::consignorId)
                                .map("orderPrice", "order_price", &M::orderPrice)
                                .map("shippingPrice", "freight_price", &M::shippingPrice)
                                .map("goodsPrice", "goods_price", &M::goodsPrice)
                                .map("goodsNumber", "goods_number", &M::goodsNumber)
                                .map("status", "status", &M::status)
                                .map("statusText", "status_text", &M::statusText)
                                .map("ispay", "is_pay", &M::ispay)
                                .map("consigneeName", "consignee_name", &M::consigneeName)
                                .map("orderAddress", "order_address", &M::orderAddress)
                                .map("isAgent", "is_agent", &M::isAgent)
                                .map("toAgentOrderId", "to_agent_order_id", &M::toAgentOrderId)
                                .map("toAgentOrderNo", "to_agent_order_sn", &M::toAgentOrderNo)
                                .map("fromAgentOrderId", "from_agent_order_id", &M::fromAgentOrderId)
                                .map("fromAgentOrderNo", "from_agent_order_sn", &M::fromAgentOrderNo)
                                .map("firstOrder", "first_order", &M::firstOrder)
                                .map("upgradeOrder", "upgrade_order", &M::upgradeOrder)
                                .map("createdAt", "created_at", &M::createdAt)
                                .map("isPrepay", "is_prepay", &M::isPrepay)
                                .map("consignorMobile", "consignor_mobile", &M::consignorMobile)
                                .map("isNew", "is_new", &M::isNew)
                                .map("express", "express", &M::express)
                                .map("consigneeMobile", "consignee_mobile", &M::consigneeMobile);
  return table;
}

void OrderModel::didMap(const kit::Json& source) {
  auto lines = kit::mapList<OrderGoodsModel>(kit::field(source, "order_goods"));
  // The result is tested before it is dereferenced, and items is assigned on both paths, so a
  // record mapped a second time drops its earlier lines instead of adding to them. Moving out of
  // lines spares a copy of each goods line.
  items = lines ? std::move(*lines) : std::vector<OrderGoodsModel>{};
}

}  // namespace lz
