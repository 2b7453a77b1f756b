#pragma once
// One province of the region tree. Its cities stay the reply's objects ("id", "name" and
// "area", whose districts hold "id" and "name"): the picker works on them directly.
#include "kit/foundation/ModelMapper.h"

#include <string>

namespace lz {

struct RegionModel {
  std::string provinceId;    // id, as its "%@" text
  std::string provinceName;  // name
  kit::Json city;            // city, as given

  static const kit::ModelTable<RegionModel>& modelTable();
};

}  // namespace lz
