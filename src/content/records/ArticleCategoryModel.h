#pragma once
// One article category.
#include "kit/foundation/ModelMapper.h"

#include <string>

namespace lz {

struct ArticleCategoryModel {
  long long categoryId = 0;  // id
  std::string name;          // name
  std::string desc;          // description
  std::string createdAt;     // created_at
  std::string updatedAt;     // updated_at

  static const kit::ModelTable<ArticleCategoryModel>& modelTable();
};

}  // namespace lz
