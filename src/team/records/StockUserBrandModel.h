#pragma once
// One brand that a subordinate of a StockUserListModel sells.
#include "kit/foundation/ModelMapper.h"

#include <string>

namespace lz {

struct StockUserBrandModel {
  std::string name;  // name
  std::string logo;  // logo: an image address

  static const kit::ModelTable<StockUserBrandModel>& modelTable();
};

}  // namespace lz
