#pragma once
// A city record keyed by "code" with one district; nothing builds it from the region tree,
// whose cities stay plain objects.
#include "delivery/records/DistrictModel.h"
#include "kit/foundation/ModelMapper.h"

#include <string>

namespace lz {

struct CityModel {
  std::string cityId;      // code
  std::string cityName;    // name
  DistrictModel district;  // district

  static const kit::ModelTable<CityModel>& modelTable();
};

}  // namespace lz
