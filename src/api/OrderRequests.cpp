/*
 * Builds the order requests, each from the name of its catalogue row and the field values that row
 * uses.
 */
#include "api/OrderRequests.h"

#include <utility>

namespace lz {

// The page comes in as a number and decimal() makes it a field value; the paged requests for
// goods, payments and teams take it as text already.
GetOrderListApi::GetOrderListApi(unsigned long page, std::string status)
    : BaseAPI("GetOrderListApi", {{"page", decimal(page)}, {"status", std::move(status)}}) {}

// Same fields as GetOrderListApi, so the name alone selects the other row.
GetChildOrderListApi::GetChildOrderListApi(unsigned long page, std::string status)
    : BaseAPI("GetChildOrderListApi", {{"page", decimal(page)}, {"status", std::move(status)}}) {}

GetOrderDetailApi::GetOrderDetailApi(std::string orderId)
    : BaseAPI("GetOrderDetailApi", {{"orderId", std::move(orderId)}}) {}

GetOrderNumberApi::GetOrderNumberApi() : BaseAPI("GetOrderNumberApi") {}

GetChildOrderNumberApi::GetChildOrderNumberApi() : BaseAPI("GetChildOrderNumberApi") {}

ConfirmOrderApi::ConfirmOrderApi(std::string orderId) : BaseAPI("ConfirmOrderApi", {{"orderId", std::move(orderId)}}) {}

AuditOrderApi::AuditOrderApi(std::string orderId) : BaseAPI("AuditOrderApi", {{"orderId", std::move(orderId)}}) {}

CancelOrderApi::CancelOrderApi(std::string orderId) : BaseAPI("CancelOrderApi", {{"orderId", std::move(orderId)}}) {}

}  // namespace lz
