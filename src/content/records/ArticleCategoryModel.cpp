/*
 * Maps the JSON keys of an article category to the fields of its record, some under different
 * names.
 */
#include "content/records/ArticleCategoryModel.h"

namespace lz {

const kit::ModelTable<ArticleCategoryModel>& ArticleCategoryModel::modelTable() {
  using M = ArticleCategoryModel;
  // Built on the first call and kept for the whole run, so the returned reference stays valid.
  static const auto table = kit::ModelTable<M>()
                                .map("categoryId", "id", &M::categoryId)
                                .map("name", "name", &M::name)
                                .map("desc", "description", &M::desc)
                                .map("createdAt", "created_at", &M::createdAt)
                                .map("updatedAt", "updated_at", &M::updatedAt);
  return table;
}

}  // namespace lz
