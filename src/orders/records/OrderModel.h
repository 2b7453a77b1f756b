#pragma once
// One order of an order-list reply with its goods lines. Ids, amounts and texts keep their
// "%@" text; the codes and flags that screens test are integers (empty reads as 0).
#include "kit/foundation/ModelMapper.h"
#include "orders/records/OrderGoodsModel.h"

#include <string>
#include <vector>

namespace lz {

struct OrderModel {
  std::string orderId;                 // id: passed on as its decimal text
  std::string orderNo;                 // order_sn
  std::string userId;                  // user_id
  std::string consignorId;             // consignor_id
  std::string orderPrice;              // order_price
  std::string shippingPrice;           // freight_price
  std::string goodsPrice;              // goods_price
  std::string goodsNumber;             // goods_number: shown with "%@"
  long long status = 0;                // status
  std::string statusText;              // status_text
  long long ispay = 0;                 // is_pay
  std::string consigneeName;           // consignee_name
  std::string orderAddress;            // order_address
  long long isAgent = 0;               // is_agent
  std::string toAgentOrderId;          // to_agent_order_id
  std::string toAgentOrderNo;          // to_agent_order_sn
  long long fromAgentOrderId = 0;      // from_agent_order_id: tested against 0
  std::string fromAgentOrderNo;        // from_agent_order_sn
  long long firstOrder = 0;            // first_order
  long long upgradeOrder = 0;          // upgrade_order
  std::string createdAt;               // created_at
  long long isPrepay = 0;              // is_prepay
  std::string consignorMobile;         // consignor_mobile
  std::vector<OrderGoodsModel> items;  // order_goods, converted after mapping
  long long isNew = 0;                 // is_new
  std::string express;                 // express (list and detail replies)
  std::string consigneeMobile;         // consignee_mobile (detail reply)

  static const kit::ModelTable<OrderModel>& modelTable();
  // Turns order_goods into lines; anything but a list of objects gives no lines at all.
  void didMap(const kit::Json& source);
};

}  // namespace lz
