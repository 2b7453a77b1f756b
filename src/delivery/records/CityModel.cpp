/*
 * Ties city members to reply keys, the id coming from "code"; the district member is itself a
 * mapped record, DistrictModel.
 */
#include "delivery/records/CityModel.h"

namespace lz {

const kit::ModelTable<CityModel>& CityModel::modelTable() {
  static const auto table = kit::ModelTable<CityModel>()
                                .map("cityId", "code", &CityModel::cityId)
                                .map("cityName", "name", &CityModel::cityName)
                                .map("district", "district", &CityModel::district);
  return table;
}

}  // namespace lz
