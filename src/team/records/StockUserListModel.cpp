/*
 * Extends the shared subordinate rows with one count of its own and derives the joined brand text.
 */
#include "team/records/StockUserListModel.h"

#include "team/records/SubordinateRecordTable.h"

namespace lz {

const kit::ModelTable<StockUserListModel>& StockUserListModel::modelTable() {
  static const auto table = subordinate::sharedRows<StockUserListModel>().map("stockUserCount", "parentUserCount",
                                                                              &StockUserListModel::stockUserCount);
  return table;
}

// Reads brandName, so it must run after the rows are mapped; a single brand A gives "A" without a
// comma.
void StockUserListModel::didMap(const kit::Json&) { brandNameString = subordinate::joinBrandNames(brandName); }

}  // namespace lz
