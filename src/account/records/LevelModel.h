#pragma once
// One agent level of the level list: its number and its display name.
#include "kit/foundation/ModelMapper.h"

#include <string>

namespace lz {

struct LevelModel {
  long long level = 0;    // level
  std::string levelName;  // level_name

  static const kit::ModelTable<LevelModel>& modelTable();
};

}  // namespace lz
