#pragma once
// One brand that a subordinate of a ParentUserListModel sells.
#include "kit/foundation/ModelMapper.h"

#include <string>

namespace lz {

struct ParentUserBrandModel {
  std::string name;  // name
  std::string logo;  // logo: an image address

  static const kit::ModelTable<ParentUserBrandModel>& modelTable();
};

}  // namespace lz
