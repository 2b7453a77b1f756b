/*
 * Ties a district's id to the key "code" and its name to "name", in one table built on first use.
 */
#include "delivery/records/DistrictModel.h"

namespace lz {

const kit::ModelTable<DistrictModel>& DistrictModel::modelTable() {
  static const auto table = kit::ModelTable<DistrictModel>()
                                .map("districtId", "code", &DistrictModel::districtId)
                                .map("districtName", "name", &DistrictModel::districtName);
  return table;
}

}  // namespace lz
