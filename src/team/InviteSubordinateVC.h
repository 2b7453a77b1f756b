/*
 * Fits the shared list to direct subordinates: it names the record and request types, the title
 * and the grouped table style, and leaves the rest to SubordinateListVC.
 */
#pragma once
// "我的直属下级": the agent's direct subordinates, page by page.
#include "team/SubordinateListVC.h"
#include "team/records/StockUserListModel.h"

#include <vector>

namespace lz {

class InviteSubordinateVC : public SubordinateListVC<StockUserListModel, GetStockUserListAPI> {
 public:
  static constexpr const char* kTitle = "我的直属下级";

  // Just another name for the base's rows(); no list is stored here.
  const std::vector<StockUserListModel>& stockUserList() const { return rows(); }

 protected:
  std::string listTitle() const override { return kTitle; }
  kit::TableViewStyle tableStyle() const override { return kit::TableViewStyle::Grouped; }
  std::optional<std::vector<StockUserListModel>> recordsOf(const GetStockUserListAPI& api) const override;
  void handOver(SubordinateDetailVC& detail, const StockUserListModel& record) const override;
};

}  // namespace lz
