#pragma once
// A district record keyed by "code"; nothing builds it from the region tree, whose
// districts stay plain objects.
#include "kit/foundation/ModelMapper.h"

#include <string>

namespace lz {

struct DistrictModel {
  std::string districtId;    // code
  std::string districtName;  // name

  static const kit::ModelTable<DistrictModel>& modelTable();
};

}  // namespace lz
