#pragma once
// One shopping-cart line as the cart reply gives it.
#include "kit/foundation/ModelMapper.h"

#include <string>

namespace lz {

struct ShopCartModel {
  std::string shopCartId;  // id: the id sent in every cart id list
  std::string cTime;       // created_at
  long long num = 0;       // number: the quantity
  std::string goodsId;     // goods_id
  kit::Json goodsModel;    // goods, as the server gives it (goods_img, name, weight, user_price)
  std::string vipId;       // user_id
  bool isSelect = false;   // local: never read from a reply

  static const kit::ModelTable<ShopCartModel>& modelTable();
};

}  // namespace lz
