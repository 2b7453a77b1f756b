/*
 * Gives the team and stock requests their types. Four of them also read the reply as typed
 * records, three as a list and one as a single record; the row decides where in the reply the data
 * lies and which guard applies. The rest add only a constructor.
 */
#pragma once
// Team and stock requests. Each class is its catalogue row (Endpoint) plus the values of its
// initialiser, in the order the initialiser names them.
#include "api/BaseAPI.h"
#include "team/records/ParentUserListModel.h"
#include "team/records/PerformanceReportModel.h"
#include "team/records/SaleGoodsModel.h"
#include "team/records/StockUserListModel.h"

#include <optional>
#include <string>
#include <vector>

namespace lz {

class GetStockApi : public BaseAPI {
 public:
  GetStockApi();
};

class GetStockUserStockApi : public BaseAPI {
 public:
  GetStockUserStockApi(std::string userId, std::string page);
};

class GetParentUserStockApi : public BaseAPI {
 public:
  GetParentUserStockApi(std::string userId, std::string page);
};

class GetUserChildAPI : public BaseAPI {
 public:
  GetUserChildAPI();
};

class GetParentUserListAPI : public BaseAPI {
 public:
  GetParentUserListAPI(std::string userId, std::string page);
  // The record type is chosen here and also named in the row's accessor, so a change of record has
  // to be made in both places.
  std::optional<std::vector<ParentUserListModel>> parentUserList() const {
    return recordList<ParentUserListModel>("parentUserList");
  }
};

class GetStockUserListAPI : public BaseAPI {
 public:
  GetStockUserListAPI(std::string userId, std::string page);
  // Uses a record type of its own, although the request takes the same fields as
  // GetParentUserListAPI.
  std::optional<std::vector<StockUserListModel>> stockUserList() const {
    return recordList<StockUserListModel>("stockUserList");
  }
};

class GetScoreInformationApi : public BaseAPI {
 public:
  GetScoreInformationApi();
};

class SubmitScoreApi : public BaseAPI {
 public:
  SubmitScoreApi(std::string score, std::string content);
};

class GetMyScoreApi : public BaseAPI {
 public:
  explicit GetMyScoreApi(std::string month);
};

class GetChangeInfoApi : public BaseAPI {
 public:
  GetChangeInfoApi();
};

class ChangeTeamApi : public BaseAPI {
 public:
  ChangeTeamApi(std::string season, std::string type);
};

class GetRebateListApi : public BaseAPI {
 public:
  GetRebateListApi(std::string month, std::string isRebate, std::string page);
};

class RebateApi : public BaseAPI {
 public:
  // Explicit, so that a bare id is not converted to a request where one is expected.
  explicit RebateApi(std::string rebateId);
};

class GetPerformanceReportAPI : public BaseAPI {
 public:
  explicit GetPerformanceReportAPI(std::string month);
  // Uses record, not recordList, so the row's accessor has to be of the Record kind. The optional
  // is empty when the row's guard holds the value back.
  std::optional<PerformanceReportModel> model() const { return record<PerformanceReportModel>("model"); }
};

class GetSaleGoodsApi : public BaseAPI {
 public:
  GetSaleGoodsApi();
  // The text is the accessor's name in the row, not a key of the reply; the key path stands in the
  // row.
  std::optional<std::vector<SaleGoodsModel>> goodsArray() const { return recordList<SaleGoodsModel>("goodsArray"); }
};

class SaleGoodsApi : public BaseAPI {
 public:
  explicit SaleGoodsApi(std::string goods);
};

class SaleLogsApi : public BaseAPI {
 public:
  SaleLogsApi(std::string month, std::string page);
};

}  // namespace lz
