/*
 * Ties a province to its reply keys; "city" goes into a Json member, so the cities need no table
 * of their own here.
 */
#include "delivery/records/RegionModel.h"

namespace lz {

const kit::ModelTable<RegionModel>& RegionModel::modelTable() {
  static const auto table = kit::ModelTable<RegionModel>()
                                .map("provinceId", "id", &RegionModel::provinceId)
                                .map("provinceName", "name", &RegionModel::provinceName)
                                .map("city", "city", &RegionModel::city);
  return table;
}

}  // namespace lz
