#pragma once
// One training-video category.
#include "kit/foundation/ModelMapper.h"

#include <string>

namespace lz {

struct VideoCategoryModel {
  long long categoryId = 0;  // id
  std::string name;          // name
  std::string logo;          // logo
  std::string desc;          // description
  std::string createdAt;     // created_at
  std::string updatedAt;     // updated_at

  static const kit::ModelTable<VideoCategoryModel>& modelTable();
};

}  // namespace lz
