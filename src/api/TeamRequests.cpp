/*
 * Builds the team, stock, score and rebate requests. Each constructor passes its class name, which
 * selects the catalogue row, and the field values which that row turns into arguments. Those
 * without parameters pass the name alone, so everything about their exchange comes from the row.
 */
#include "api/TeamRequests.h"

#include <utility>

namespace lz {

GetStockApi::GetStockApi() : BaseAPI("GetStockApi") {}

// Four requests here take exactly `userId` and `page`. Only the class name tells them apart, so a
// constructor copied with its old name would still compile and send the other request.
GetStockUserStockApi::GetStockUserStockApi(std::string userId, std::string page)
    : BaseAPI("GetStockUserStockApi", {{"userId", std::move(userId)}, {"page", std::move(page)}}) {}

GetParentUserStockApi::GetParentUserStockApi(std::string userId, std::string page)
    : BaseAPI("GetParentUserStockApi", {{"userId", std::move(userId)}, {"page", std::move(page)}}) {}

// The text repeats the ending of the class name, `API` here and `Api` in many neighbours, because
// the row is found by that name.
GetUserChildAPI::GetUserChildAPI() : BaseAPI("GetUserChildAPI") {}

GetParentUserListAPI::GetParentUserListAPI(std::string userId, std::string page)
    : BaseAPI("GetParentUserListAPI", {{"userId", std::move(userId)}, {"page", std::move(page)}}) {}

GetStockUserListAPI::GetStockUserListAPI(std::string userId, std::string page)
    : BaseAPI("GetStockUserListAPI", {{"userId", std::move(userId)}, {"page", std::move(page)}}) {}

GetScoreInformationApi::GetScoreInformationApi() : BaseAPI("GetScoreInformationApi") {}

SubmitScoreApi::SubmitScoreApi(std::string score, std::string content)
    : BaseAPI("SubmitScoreApi", {{"score", std::move(score)}, {"content", std::move(content)}}) {}

GetMyScoreApi::GetMyScoreApi(std::string month) : BaseAPI("GetMyScoreApi", {{"month", std::move(month)}}) {}

GetChangeInfoApi::GetChangeInfoApi() : BaseAPI("GetChangeInfoApi") {}

ChangeTeamApi::ChangeTeamApi(std::string season, std::string type)
    : BaseAPI("ChangeTeamApi", {{"season", std::move(season)}, {"type", std::move(type)}}) {}

GetRebateListApi::GetRebateListApi(std::string month, std::string isRebate, std::string page)
    : BaseAPI("GetRebateListApi",
              {{"month", std::move(month)}, {"isRebate", std::move(isRebate)}, {"page", std::move(page)}}) {}

RebateApi::RebateApi(std::string rebateId) : BaseAPI("RebateApi", {{"rebateId", std::move(rebateId)}}) {}

GetPerformanceReportAPI::GetPerformanceReportAPI(std::string month)
    : BaseAPI("GetPerformanceReportAPI", {{"month", std::move(month)}}) {}

GetSaleGoodsApi::GetSaleGoodsApi() : BaseAPI("GetSaleGoodsApi") {}

// `goods` is a single string handed on as it stands; its form is up to the caller and is not
// looked at here.
SaleGoodsApi::SaleGoodsApi(std::string goods) : BaseAPI("SaleGoodsApi", {{"goods", std::move(goods)}}) {}

SaleLogsApi::SaleLogsApi(std::string month, std::string page)
    : BaseAPI("SaleLogsApi", {{"month", std::move(month)}, {"page", std::move(page)}}) {}

}  // namespace lz
