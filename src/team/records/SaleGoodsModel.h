#pragma once
// One goods row offered for a retail sale.
#include "kit/foundation/ModelMapper.h"

#include <string>

namespace lz {

struct SaleGoodsModel {
  std::string goodsId;    // id: written into the sale text
  std::string image;      // goods_img
  std::string goodsName;  // name
  long long num = 0;      // local: the quantity entered on the phone

  static const kit::ModelTable<SaleGoodsModel>& modelTable();
};

}  // namespace lz
