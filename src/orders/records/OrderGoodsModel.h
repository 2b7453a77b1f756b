#pragma once
// One goods line of an order.
#include "kit/foundation/ModelMapper.h"

#include <string>
#include <vector>

namespace lz {

struct OrderGoodsModel {
  std::string goodsId;  // goods_id
  std::string name;     // goods_name
  std::string num;      // goods_number: shown as "x%@"
  std::string price;    // goods_price
  std::string pic;      // goods_img
  std::string brand;    // category_name
  // The goods codes scanned on the phone for this line: dictionaries with "qrCode", "num"
  // and "isOld". Each line starts with its own empty list; no reply fills it.
  std::vector<kit::Json> QRArray;

  static const kit::ModelTable<OrderGoodsModel>& modelTable();
};

}  // namespace lz
