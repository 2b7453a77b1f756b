/*
 * Maps the level and level_name keys of a reply to LevelModel, with a table built on first use.
 */
#include "account/records/LevelModel.h"

namespace lz {

const kit::ModelTable<LevelModel>& LevelModel::modelTable() {
  static const auto table = kit::ModelTable<LevelModel>()
                                .map("level", "level", &LevelModel::level)
                                .map("levelName", "level_name", &LevelModel::levelName);
  return table;
}

}  // namespace lz
