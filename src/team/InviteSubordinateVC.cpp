/*
 * Connects the shared subordinate list to the stock-user reply and gives the detail screen its
 * record as model2.
 */
#include "team/InviteSubordinateVC.h"

namespace lz {

std::optional<std::vector<StockUserListModel>> InviteSubordinateVC::recordsOf(const GetStockUserListAPI& api) const {
  return api.stockUserList();
}

void InviteSubordinateVC::handOver(SubordinateDetailVC& detail, const StockUserListModel& record) const {
  detail.setModel2(record);
}

}  // namespace lz
