/*
 * Ties the reply's keys to the members of a month's figures through one shared table.
 */
#include "team/records/PerformanceReportModel.h"

namespace lz {

const kit::ModelTable<PerformanceReportModel>& PerformanceReportModel::modelTable() {
  using M = PerformanceReportModel;
  // Each row gives the property name, the key to read and the member to fill; a new figure needs
  // both a member and a row here. The static is built on the first call, which C++ makes
  // thread-safe, and lives until exit, so the returned reference stays valid.
  static const auto table = kit::ModelTable<M>()
                                .map("userId", "userId", &M::userId)
                                .map("totalIncomeMoney", "totalIncomeMoney", &M::totalIncomeMoney)
                                .map("totalSpendMoney", "totalSpendMoney", &M::totalSpendMoney)
                                .map("totalTopUpMoney", "totalTopUpMoney", &M::totalTopUpMoney)
                                .map("totalRebateMoney", "totalRebateMoney", &M::totalRebateMoney)
                                .map("totalWithdrawMoney", "totalWithdrawMoney", &M::totalWithdrawMoney)
                                .map("totalParentChildCount", "totalParentChildCount", &M::totalParentChildCount)
                                .map("totalParentChildMoney", "totalParentChildMoney", &M::totalParentChildMoney)
                                .map("totalOrderMoney", "totalOrderMoney", &M::totalOrderMoney)
                                .map("totalSaleMoney", "totalSaleMoney", &M::totalSaleMoney);
  return table;
}

}  // namespace lz
