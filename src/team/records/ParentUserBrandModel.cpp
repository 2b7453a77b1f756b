/*
 * Maps the name and logo keys to their members in one table, built on the first call and then
 * reused.
 */
#include "team/records/ParentUserBrandModel.h"

namespace lz {

const kit::ModelTable<ParentUserBrandModel>& ParentUserBrandModel::modelTable() {
  static const auto table = kit::ModelTable<ParentUserBrandModel>()
                                .map("name", "name", &ParentUserBrandModel::name)
                                .map("logo", "logo", &ParentUserBrandModel::logo);
  return table;
}

}  // namespace lz
