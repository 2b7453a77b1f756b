#pragma once
// One goods row of the first-order goods screen.
#include "kit/foundation/ModelMapper.h"

#include <string>

namespace lz {

struct FirstGoodsModel {
  std::string goodsId;    // id
  std::string image;      // goods_img
  std::string goodsName;  // name
  std::string price;      // user_price, shown as received
  long long num = 0;      // local: the chosen quantity

  static const kit::ModelTable<FirstGoodsModel>& modelTable();
};

}  // namespace lz
