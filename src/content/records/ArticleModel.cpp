/*
 * Pairs every ArticleModel field with its member name and its record key in one table, built on
 * the first call and shared by all later ones.
 */
#include "content/records/ArticleModel.h"

namespace lz {

const kit::ModelTable<ArticleModel>& ArticleModel::modelTable() {
  using M = ArticleModel;
  // The second string is the record's key and often differs from the member: articleId goes with
  // id, categoryId with article_category_id. Renaming a member must leave that key as it is.
  static const auto table = kit::ModelTable<M>()
                                .map("articleId", "id", &M::articleId)
                                .map("categoryId", "article_category_id", &M::categoryId)
                                .map("title", "title", &M::title)
                                .map("pic", "pic", &M::pic)
                                .map("content", "content", &M::content)
                                .map("level", "level", &M::level)
                                .map("preventUsers", "prevent_users", &M::preventUsers)
                                .map("isShow", "is_show", &M::isShow)
                                .map("createdAt", "created_at", &M::createdAt)
                                .map("updatedAt", "updated_at", &M::updatedAt)
                                .map("categoryName", "category_name", &M::categoryName)
                                .map("levelName", "level_name", &M::levelName);
  return table;
}

}  // namespace lz
