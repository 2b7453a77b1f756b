/*
 * Gives each delivery and address call its own type, to be built with its values, sent, and then
 * asked for its reply. Three classes have an accessor that names an entry of their catalogue row;
 * the others leave the caller to read done(), errorMsg() or result() from BaseAPI. The accessors
 * here carry no `done` guard, so they return whatever the reply holds under `result`, and a caller
 * who cares about success has to test done() as well.
 */
#pragma once
// Delivery and address requests. Each class is its catalogue row (Endpoint) plus the values of its
// initialiser, in the order the initialiser names them.
#include "api/BaseAPI.h"
#include "delivery/records/DeliveryModel.h"
#include "delivery/records/RegionModel.h"

#include <optional>
#include <string>
#include <vector>

namespace lz {

class DeveliveryShippingApi : public BaseAPI {
 public:
  DeveliveryShippingApi(std::string orderId, std::string shippingId);
};

class MakeDeliverApi : public BaseAPI {
 public:
  MakeDeliverApi(std::string orderId, std::string code, std::string shippingNo);
};

class CheckQRCodeApi : public BaseAPI {
 public:
  CheckQRCodeApi(std::string qrCode, std::string goodsId, std::string orderId);
};

class GetDeliveryCodeApi : public BaseAPI {
 public:
  explicit GetDeliveryCodeApi(std::string orderId);
  // Nothing means that `result` is missing or null, not that the server refused.
  std::optional<std::vector<DeliveryModel>> codeArray() const { return recordList<DeliveryModel>("codeArray"); }
};

class DeleteDeliveryApi : public BaseAPI {
 public:
  DeleteDeliveryApi(std::string orderId, std::string code);
};

class GetAgentShippingApi : public BaseAPI {
 public:
  GetAgentShippingApi(std::string orderId, std::string isCompany);
};

class AgentShippingApi : public BaseAPI {
 public:
  AgentShippingApi(std::string orderId, std::string shippingId);
};

class CompanyAgentShippingApi : public BaseAPI {
 public:
  CompanyAgentShippingApi(std::string orderId, std::string shippingId);
};

class GetShippingStatusApi : public BaseAPI {
 public:
  explicit GetShippingStatusApi(std::string orderId);
};

// The templates are not mapped to records: the row has no accessor and the list is read from
// result().
class GetShippingModelListApi : public BaseAPI {
 public:
  GetShippingModelListApi();
};

class AddShippingModelApi : public BaseAPI {
 public:
  AddShippingModelApi(std::string expressId, std::string provinceId, std::string firstWeight,
                      std::string firstWeightPrice, std::string addedWeight, std::string addedWeightPrice,
                      std::string isDefault);
};

class DeleteShippingModelApi : public BaseAPI {
 public:
  explicit DeleteShippingModelApi(std::string expressId);
};

class SetDefaultShippingApi : public BaseAPI {
 public:
  explicit SetDefaultShippingApi(std::string expressId);
};

class GetShippingCompanyApi : public BaseAPI {
 public:
  GetShippingCompanyApi();
};

class AddressListApi : public BaseAPI {
 public:
  AddressListApi();
  // Returns a copy of the JSON under `result`, unmapped, which the caller may keep after the
  // request is gone.
  std::optional<kit::Json> addressListArray() const { return rawValue("addressListArray"); }
};

class AddAddressApi : public BaseAPI {
 public:
  AddAddressApi(std::string name, std::string mobile, std::string proId, std::string cityId, std::string areaId,
                std::string address);
};

// Takes the arguments of AddAddressApi in the same order, with the id of the address in front.
class ChangeAddressApi : public BaseAPI {
 public:
  ChangeAddressApi(std::string addressId, std::string name, std::string mobile, std::string proId, std::string cityId,
                   std::string areaId, std::string address);
};

class DeleteAddressApi : public BaseAPI {
 public:
  explicit DeleteAddressApi(std::string ID);
};

class SetDefaultApi : public BaseAPI {
 public:
  explicit SetDefaultApi(std::string ID);
};

class GetRegionListApi : public BaseAPI {
 public:
  GetRegionListApi();
  // Maps the list again on each call, so keep the result when it is needed more than once.
  std::optional<std::vector<RegionModel>> regionListArray() const { return recordList<RegionModel>("regionListArray"); }
};

}  // namespace lz
