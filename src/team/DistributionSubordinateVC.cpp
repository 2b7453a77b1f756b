#include "team/DistributionSubordinateVC.h"

namespace lz {

std::optional<std::vector<ParentUserListModel>> DistributionSubordinateVC::recordsOf(
    const GetParentUserListAPI& api) const {
  return api.parentUserList();
}

// A record without a count (or with one that is no number or text) counts nobody.
std::string DistributionSubordinateVC::detailText(const ParentUserListModel& record) const {
  const std::string& count = record.parentUserCount;
  const bool counted = !count.empty() && count.front() != '{' && count.front() != '[';
  return (counted ? count : std::string("0")) + " 人";
}

void DistributionSubordinateVC::handOver(SubordinateDetailVC& detail, const ParentUserListModel& record) const {
  detail.setModel1(record);
}

}  // namespace lz
