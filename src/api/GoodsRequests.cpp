/*
 * Builds the goods, cart and checkout requests by handing BaseAPI two things: the class name,
 * which picks the row in Endpoint::catalogue(), and pairs of field name and value for that row's
 * arguments to draw on. The method, the path and the server's keys stay in the row. The strings
 * are taken by value and moved on, and these constructors pass them along unchecked, empty ones
 * included.
 */
#include "api/GoodsRequests.h"

#include <utility>

namespace lz {

// The name must match the row's className: for a name it does not know, Endpoint::named gives an
// empty GET row, not an error.
GetProductCateApi::GetProductCateApi() : BaseAPI("GetProductCateApi") {}

// The text in each pair is matched with ArgumentPair::field, not with the key the server receives,
// so a new server key is a change to the row alone.
GetProductListApi::GetProductListApi(std::string cId, std::string sort, std::string order, std::string page,
                                     std::string noSku)
    : BaseAPI("GetProductListApi", {{"cId", std::move(cId)},
                                    {"sort", std::move(sort)},
                                    {"order", std::move(order)},
                                    {"page", std::move(page)},
                                    {"noSku", std::move(noSku)}}) {}

GetProductDetailApi::GetProductDetailApi(std::string goodsId)
    : BaseAPI("GetProductDetailApi", {{"goodsId", std::move(goodsId)}}) {}

AddToCartApi::AddToCartApi(std::string sId, std::string goodsId, std::string num)
    : BaseAPI("AddToCartApi", {{"sId", std::move(sId)}, {"goodsId", std::move(goodsId)}, {"num", std::move(num)}}) {}

FirstAddToCartApi::FirstAddToCartApi(std::string goodsId, std::string number)
    : BaseAPI("FirstAddToCartApi", {{"goodsId", std::move(goodsId)}, {"number", std::move(number)}}) {}

GetCartListApi::GetCartListApi() : BaseAPI("GetCartListApi") {}

// The field is `goodsNum` here, `num` in AddToCartApi and `number` in FirstAddToCartApi, so pairs
// cannot be copied between them without checking the rows.
UpdateShopCartApi::UpdateShopCartApi(std::string goodsId, std::string goodsNum)
    : BaseAPI("UpdateShopCartApi", {{"goodsId", std::move(goodsId)}, {"goodsNum", std::move(goodsNum)}}) {}

DeleteShopCartApi::DeleteShopCartApi(std::string goodsId)
    : BaseAPI("DeleteShopCartApi", {{"goodsId", std::move(goodsId)}}) {}

DeleteBookingOrderApi::DeleteBookingOrderApi(std::string goodsId)
    : BaseAPI("DeleteBookingOrderApi", {{"goodsId", std::move(goodsId)}}) {}

CreateOrderApi::CreateOrderApi(std::string cardId, std::string shippingModel)
    : BaseAPI("CreateOrderApi", {{"cardId", std::move(cardId)}, {"shippingModel", std::move(shippingModel)}}) {}

GetCourierApi::GetCourierApi() : BaseAPI("GetCourierApi") {}

PayOrderApi::PayOrderApi(std::string cartIds, std::string shippingId, std::string addressId, std::string remark,
                         std::string payPassword)
    : BaseAPI("PayOrderApi", {{"cartIds", std::move(cartIds)},
                              {"shippingId", std::move(shippingId)},
                              {"addressId", std::move(addressId)},
                              {"remark", std::move(remark)},
                              {"payPassword", std::move(payPassword)}}) {}

}  // namespace lz
