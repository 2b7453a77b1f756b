#pragma once
// One goods-code record saved on the server for an order's shipment.
#include "kit/foundation/ModelMapper.h"

#include <string>
#include <vector>

namespace lz {

struct DeliveryModel {
  std::string delId;              // id
  std::string orderId;            // order_id
  std::string goods_id;           // goods_id
  std::string goodsName;          // goods_name
  long long number = 0;           // number: how many goods the codes count for
  std::vector<std::string> code;  // code
  long long isOld = 0;            // is_old
  std::string created_at;         // created_at
  std::string updated_at;         // updated_at

  static const kit::ModelTable<DeliveryModel>& modelTable();
};

}  // namespace lz
