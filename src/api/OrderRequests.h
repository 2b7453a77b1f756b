#pragma once
// Order requests. Each class is its catalogue row (Endpoint) plus the values of its
// initialiser, in the order the initialiser names them.
#include "api/BaseAPI.h"
#include "orders/records/OrderModel.h"

#include <optional>
#include <string>
#include <vector>

namespace lz {

class GetOrderListApi : public BaseAPI {
 public:
  GetOrderListApi(unsigned long page, std::string status);
  std::optional<std::vector<OrderModel>> orderArray() const { return recordList<OrderModel>("orderArray"); }
};

class GetChildOrderListApi : public BaseAPI {
 public:
  GetChildOrderListApi(unsigned long page, std::string status);
  std::optional<std::vector<OrderModel>> orderArray() const { return recordList<OrderModel>("orderArray"); }
};

class GetOrderDetailApi : public BaseAPI {
 public:
  explicit GetOrderDetailApi(std::string orderId);
};

class GetOrderNumberApi : public BaseAPI {
 public:
  GetOrderNumberApi();
};

class GetChildOrderNumberApi : public BaseAPI {
 public:
  GetChildOrderNumberApi();
};

class ConfirmOrderApi : public BaseAPI {
 public:
  explicit ConfirmOrderApi(std::string orderId);
};

class AuditOrderApi : public BaseAPI {
 public:
  explicit AuditOrderApi(std::string orderId);
};

class CancelOrderApi : public BaseAPI {
 public:
  explicit CancelOrderApi(std::string orderId);
};

}  // namespace lz
