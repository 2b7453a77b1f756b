/*
 * Pairs every VideoCategoryModel field with its member name and its record key in one shared
 * table.
 */
#include "content/records/VideoCategoryModel.h"

namespace lz {

const kit::ModelTable<VideoCategoryModel>& VideoCategoryModel::modelTable() {
  using M = VideoCategoryModel;
  // Two keys differ by more than snake_case: categoryId goes with plain id, and desc with
  // description.
  static const auto table = kit::ModelTable<M>()
                                .map("categoryId", "id", &M::categoryId)
                                .map("name", "name", &M::name)
                                .map("logo", "logo", &M::logo)
                                .map("desc", "description", &M::desc)
                                .map("createdAt", "created_at", &M::createdAt)
                                .map("updatedAt", "updated_at", &M::updatedAt);
  return table;
}

}  // namespace lz
