/*
 * Gives callers one type for each goods, cart and checkout request, so that the row name and the
 * field names stay out of the screens. Two of the types also read their reply as a list of
 * records, through an accessor that the row describes.
 */
#pragma once
// Goods, cart and checkout requests. Each class is its catalogue row (Endpoint) plus the values of its
// initialiser, in the order the initialiser names them.
#include "api/BaseAPI.h"
#include "goods/records/FirstGoodsModel.h"
#include "goods/records/ShopCartModel.h"

#include <optional>
#include <string>
#include <vector>

namespace lz {

class GetProductCateApi : public BaseAPI {
 public:
  GetProductCateApi();
};

class GetProductListApi : public BaseAPI {
 public:
  // All five are strings, so the compiler accepts two that are swapped; callers must keep to this
  // order.
  GetProductListApi(std::string cId, std::string sort, std::string order, std::string page, std::string noSku);
  // The text names an accessor of the row, which holds the guard and the key path. The optional is
  // empty when that guard withholds the list.
  std::optional<std::vector<FirstGoodsModel>> firstArray() const { return recordList<FirstGoodsModel>("firstArray"); }
};

class GetProductDetailApi : public BaseAPI {
 public:
  // Explicit, so that a plain string is not turned into a request by conversion.
  explicit GetProductDetailApi(std::string goodsId);
};

class AddToCartApi : public BaseAPI {
 public:
  AddToCartApi(std::string sId, std::string goodsId, std::string num);
};

class FirstAddToCartApi : public BaseAPI {
 public:
  FirstAddToCartApi(std::string goodsId, std::string number);
};

class GetCartListApi : public BaseAPI {
 public:
  GetCartListApi();
  std::optional<std::vector<ShopCartModel>> shopArray() const { return recordList<ShopCartModel>("shopArray"); }
};

class UpdateShopCartApi : public BaseAPI {
 public:
  UpdateShopCartApi(std::string goodsId, std::string goodsNum);
};

class DeleteShopCartApi : public BaseAPI {
 public:
  explicit DeleteShopCartApi(std::string goodsId);
};

class DeleteBookingOrderApi : public BaseAPI {
 public:
  explicit DeleteBookingOrderApi(std::string goodsId);
};

class CreateOrderApi : public BaseAPI {
 public:
  CreateOrderApi(std::string cardId, std::string shippingModel);
};

class GetCourierApi : public BaseAPI {
 public:
  GetCourierApi();
};

class PayOrderApi : public BaseAPI {
 public:
  PayOrderApi(std::string cartIds, std::string shippingId, std::string addressId, std::string remark,
              std::string payPassword);
};

}  // namespace lz
