#pragma once
// "其他进货下级": the agent's other purchasing subordinates, page by page, each with its own
// head count ("8 人").
#include "team/SubordinateListVC.h"
#include "team/records/ParentUserListModel.h"

#include <vector>

namespace lz {

class DistributionSubordinateVC : public SubordinateListVC<ParentUserListModel, GetParentUserListAPI> {
 public:
  static constexpr const char* kTitle = "其他进货下级";

  const std::vector<ParentUserListModel>& parentUserList() const { return rows(); }

 protected:
  std::string listTitle() const override { return kTitle; }
  kit::TableViewStyle tableStyle() const override { return kit::TableViewStyle::Plain; }
  std::optional<std::vector<ParentUserListModel>> recordsOf(const GetParentUserListAPI& api) const override;
  std::string detailText(const ParentUserListModel& record) const override;
  void handOver(SubordinateDetailVC& detail, const ParentUserListModel& record) const override;
};

}  // namespace lz
