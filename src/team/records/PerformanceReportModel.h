#pragma once
// One month's performance figures; the keys are the property names themselves.
#include "kit/foundation/ModelMapper.h"

#include <string>

namespace lz {

struct PerformanceReportModel {
  std::string userId;
  std::string totalIncomeMoney;
  std::string totalSpendMoney;
  std::string totalTopUpMoney;
  std::string totalRebateMoney;
  std::string totalWithdrawMoney;
  std::string totalParentChildCount;  // a number, kept as its decimal text
  std::string totalParentChildMoney;
  std::string totalOrderMoney;
  std::string totalSaleMoney;

  static const kit::ModelTable<PerformanceReportModel>& modelTable();
};

}  // namespace lz
