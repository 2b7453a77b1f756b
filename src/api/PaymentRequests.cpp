/*
 * Builds the payment and wallet requests: each constructor names its catalogue row and moves its
 * strings into the field values that BaseAPI keeps for it. Amounts, card numbers and passwords are
 * plain strings here, with no conversion or check before they are passed on.
 */
#include "api/PaymentRequests.h"

#include <utility>

namespace lz {

GetRePayOrderApi::GetRePayOrderApi(std::string payType, std::string money)
    : BaseAPI("GetRePayOrderApi", {{"payType", std::move(payType)}, {"money", std::move(money)}}) {}

BalanceDetailApi::BalanceDetailApi(std::string month, std::string type, std::string page)
    : BaseAPI("BalanceDetailApi", {{"month", std::move(month)}, {"type", std::move(type)}, {"page", std::move(page)}}) {
}

GetCashApi::GetCashApi(std::string bankId, std::string money, std::string payPassword)
    : BaseAPI("GetCashApi",
              {{"bankId", std::move(bankId)}, {"money", std::move(money)}, {"payPassword", std::move(payPassword)}}) {}

GetBankCardApi::GetBankCardApi() : BaseAPI("GetBankCardApi") {}

GetBankCateApi::GetBankCateApi() : BaseAPI("GetBankCateApi") {}

// Has the same single field as GetPayVerifyCodeApi; only the class name keeps the two requests on
// different rows.
GetBankVerifyCodeApi::GetBankVerifyCodeApi(std::string phone)
    : BaseAPI("GetBankVerifyCodeApi", {{"phone", std::move(phone)}}) {}

// The field is `mobile` here but `phone` in the two verify code requests. Each text has to agree
// with its own row, so renaming one means changing the row with it.
SaveBankCardApi::SaveBankCardApi(std::string cateId, std::string account, std::string mobile, std::string cardNum,
                                 std::string verifyCode)
    : BaseAPI("SaveBankCardApi", {{"cateId", std::move(cateId)},
                                  {"account", std::move(account)},
                                  {"mobile", std::move(mobile)},
                                  {"cardNum", std::move(cardNum)},
                                  {"verifyCode", std::move(verifyCode)}}) {}

DeleteBankCardApi::DeleteBankCardApi(std::string bankId)
    : BaseAPI("DeleteBankCardApi", {{"bankId", std::move(bankId)}}) {}

GetPayVerifyCodeApi::GetPayVerifyCodeApi(std::string phone)
    : BaseAPI("GetPayVerifyCodeApi", {{"phone", std::move(phone)}}) {}

UpdatePayPasswordApi::UpdatePayPasswordApi(std::string payPassword, std::string verifyCode)
    : BaseAPI("UpdatePayPasswordApi",
              {{"payPassword", std::move(payPassword)}, {"verifyCode", std::move(verifyCode)}}) {}

}  // namespace lz
