#pragma once
// A goods record of the catalogue. No screen builds or reads it: the catalogue works on the
// reply's own objects.
#include "kit/foundation/ModelMapper.h"

#include <string>

namespace lz {

struct GoodsModel {
  std::string goodsId;  // id
  std::string name;     // name
  std::string pic;      // goods_img
  double price = 0;     // user_price
  std::string sId;      // sid
  std::string sku;      // sku
  std::string skuattr;  // skuattr
  std::string tId;      // tid
  std::string total;    // total
  std::string norms;    // norms

  static const kit::ModelTable<GoodsModel>& modelTable();
};

}  // namespace lz
