/*
 * Takes the shared subordinate rows, adds one of its own and derives the joined brand text.
 */
#include "team/records/ParentUserListModel.h"

#include "team/records/SubordinateRecordTable.h"

namespace lz {

const kit::ModelTable<ParentUserListModel>& ParentUserListModel::modelTable() {
  static const auto table = subordinate::sharedRows<ParentUserListModel>().map("parentUserCount", "stockUserCount",
                                                                               &ParentUserListModel::parentUserCount);
  return table;
}

// Needs brandName already filled; brands A and B give "A,B", and no brands give an empty text.
void ParentUserListModel::didMap(const kit::Json&) { brandNameString = subordinate::joinBrandNames(brandName); }

}  // namespace lz
