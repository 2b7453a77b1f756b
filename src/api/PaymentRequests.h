/*
 * Gives the payment and wallet requests their types, most of which only fix the row and its
 * values. The two verify code requests also expose a part of the reply.
 */
#pragma once
// Payment and wallet requests. Each class is its catalogue row (Endpoint) plus the values of its
// initialiser, in the order the initialiser names them.
#include "api/BaseAPI.h"

#include <optional>
#include <string>
#include <vector>

namespace lz {

class GetRePayOrderApi : public BaseAPI {
 public:
  GetRePayOrderApi(std::string payType, std::string money);
};

class BalanceDetailApi : public BaseAPI {
 public:
  BalanceDetailApi(std::string month, std::string type, std::string page);
};

class GetCashApi : public BaseAPI {
 public:
  GetCashApi(std::string bankId, std::string money, std::string payPassword);
};

class GetBankCardApi : public BaseAPI {
 public:
  GetBankCardApi();
};

class GetBankCateApi : public BaseAPI {
 public:
  GetBankCateApi();
};

class GetBankVerifyCodeApi : public BaseAPI {
 public:
  explicit GetBankVerifyCodeApi(std::string phone);
  // Returns JSON, not a record, since a raw value has no record type to build. The text has to
  // equal the accessor name in the row, so the spelling can change only in both places together.
  std::optional<kit::Json> verifyVode() const { return rawValue("verifyVode"); }
};

class SaveBankCardApi : public BaseAPI {
 public:
  SaveBankCardApi(std::string cateId, std::string account, std::string mobile, std::string cardNum,
                  std::string verifyCode);
};

class DeleteBankCardApi : public BaseAPI {
 public:
  explicit DeleteBankCardApi(std::string bankId);
};

class GetPayVerifyCodeApi : public BaseAPI {
 public:
  explicit GetPayVerifyCodeApi(std::string phone);
  // Looked up in this class's own row, so its guard and key path are set apart from those of
  // GetBankVerifyCodeApi.
  std::optional<kit::Json> verifyVode() const { return rawValue("verifyVode"); }
};

class UpdatePayPasswordApi : public BaseAPI {
 public:
  UpdatePayPasswordApi(std::string payPassword, std::string verifyCode);
};

}  // namespace lz
