/*
 * Builds the delivery, shipping template and address requests by passing a catalogue name and a
 * list of named texts to BaseAPI. The row then decides which server key each text gets and in what
 * order they are sent, so the order of the lists below does not affect the request. The same field
 * name can go out under different keys in different requests, which makes the row the place to
 * look before renaming one. Values are passed on as given, with no check for empty text.
 */
#include "api/DeliveryRequests.h"

#include <utility>

namespace lz {

// The name string keeps the row's spelling, "DeveliveryShippingApi". Here shippingId is sent as
// `logistics_sn`.
DeveliveryShippingApi::DeveliveryShippingApi(std::string orderId, std::string shippingId)
    : BaseAPI("DeveliveryShippingApi", {{"orderId", std::move(orderId)}, {"shippingId", std::move(shippingId)}}) {}

// The row sends the token twice for this request, in the URL and as an argument after the three
// values.
MakeDeliverApi::MakeDeliverApi(std::string orderId, std::string code, std::string shippingNo)
    : BaseAPI("MakeDeliverApi",
              {{"orderId", std::move(orderId)}, {"code", std::move(code)}, {"shippingNo", std::move(shippingNo)}}) {}

// The scanned text is sent as `code`, the key MakeDeliverApi uses for its own code field.
CheckQRCodeApi::CheckQRCodeApi(std::string qrCode, std::string goodsId, std::string orderId)
    : BaseAPI("CheckQRCodeApi",
              {{"qrCode", std::move(qrCode)}, {"goodsId", std::move(goodsId)}, {"orderId", std::move(orderId)}}) {}

GetDeliveryCodeApi::GetDeliveryCodeApi(std::string orderId)
    : BaseAPI("GetDeliveryCodeApi", {{"orderId", std::move(orderId)}}) {}

DeleteDeliveryApi::DeleteDeliveryApi(std::string orderId, std::string code)
    : BaseAPI("DeleteDeliveryApi", {{"orderId", std::move(orderId)}, {"code", std::move(code)}}) {}

GetAgentShippingApi::GetAgentShippingApi(std::string orderId, std::string isCompany)
    : BaseAPI("GetAgentShippingApi", {{"orderId", std::move(orderId)}, {"isCompany", std::move(isCompany)}}) {}

// Unlike in DeveliveryShippingApi, shippingId is sent as `freight_template_id`.
AgentShippingApi::AgentShippingApi(std::string orderId, std::string shippingId)
    : BaseAPI("AgentShippingApi", {{"orderId", std::move(orderId)}, {"shippingId", std::move(shippingId)}}) {}

// Sends the same keys as AgentShippingApi; the path is what differs, companyAgentOrder in place of
// agentOrder.
CompanyAgentShippingApi::CompanyAgentShippingApi(std::string orderId, std::string shippingId)
    : BaseAPI("CompanyAgentShippingApi", {{"orderId", std::move(orderId)}, {"shippingId", std::move(shippingId)}}) {}

GetShippingStatusApi::GetShippingStatusApi(std::string orderId)
    : BaseAPI("GetShippingStatusApi", {{"orderId", std::move(orderId)}}) {}

GetShippingModelListApi::GetShippingModelListApi() : BaseAPI("GetShippingModelListApi") {}

// Seven texts in a row: the compiler will not notice two swapped arguments, such as a weight and
// its price.
AddShippingModelApi::AddShippingModelApi(std::string expressId, std::string provinceId, std::string firstWeight,
                                         std::string firstWeightPrice, std::string addedWeight,
                                         std::string addedWeightPrice, std::string isDefault)
    : BaseAPI("AddShippingModelApi", {{"expressId", std::move(expressId)},
                                      {"provinceId", std::move(provinceId)},
                                      {"firstWeight", std::move(firstWeight)},
                                      {"firstWeightPrice", std::move(firstWeightPrice)},
                                      {"addedWeight", std::move(addedWeight)},
                                      {"addedWeightPrice", std::move(addedWeightPrice)},
                                      {"isDefault", std::move(isDefault)}}) {}

// expressId is sent as `id` here and in SetDefaultShippingApi, but as `express_id` in
// AddShippingModelApi.
DeleteShippingModelApi::DeleteShippingModelApi(std::string expressId)
    : BaseAPI("DeleteShippingModelApi", {{"expressId", std::move(expressId)}}) {}

SetDefaultShippingApi::SetDefaultShippingApi(std::string expressId)
    : BaseAPI("SetDefaultShippingApi", {{"expressId", std::move(expressId)}}) {}

GetShippingCompanyApi::GetShippingCompanyApi() : BaseAPI("GetShippingCompanyApi") {}

AddressListApi::AddressListApi() : BaseAPI("AddressListApi") {}

AddAddressApi::AddAddressApi(std::string name, std::string mobile, std::string proId, std::string cityId,
                             std::string areaId, std::string address)
    : BaseAPI("AddAddressApi", {{"name", std::move(name)},
                                {"mobile", std::move(mobile)},
                                {"proId", std::move(proId)},
                                {"cityId", std::move(cityId)},
                                {"areaId", std::move(areaId)},
                                {"address", std::move(address)}}) {}

// All seven values are sent each time, so the caller has to pass the unchanged ones too; an empty
// one goes out as empty text. addressId becomes `id`.
ChangeAddressApi::ChangeAddressApi(std::string addressId, std::string name, std::string mobile, std::string proId,
                                   std::string cityId, std::string areaId, std::string address)
    : BaseAPI("ChangeAddressApi", {{"addressId", std::move(addressId)},
                                   {"name", std::move(name)},
                                   {"mobile", std::move(mobile)},
                                   {"proId", std::move(proId)},
                                   {"cityId", std::move(cityId)},
                                   {"areaId", std::move(areaId)},
                                   {"address", std::move(address)}}) {}

// Field names are compared with case, so "ID" must stay in capitals as in the row.
DeleteAddressApi::DeleteAddressApi(std::string ID) : BaseAPI("DeleteAddressApi", {{"ID", std::move(ID)}}) {}

SetDefaultApi::SetDefaultApi(std::string ID) : BaseAPI("SetDefaultApi", {{"ID", std::move(ID)}}) {}

GetRegionListApi::GetRegionListApi() : BaseAPI("GetRegionListApi") {}

}  // namespace lz
