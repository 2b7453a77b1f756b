#pragma once
// One article of a category's list.
#include "kit/foundation/ModelMapper.h"

#include <string>

namespace lz {

struct ArticleModel {
  long long articleId = 0;   // id
  long long categoryId = 0;  // article_category_id
  std::string title;         // title
  std::string pic;           // pic
  std::string content;       // content
  std::string level;         // level
  std::string preventUsers;  // prevent_users
  long long isShow = 0;      // is_show
  std::string createdAt;     // created_at
  std::string updatedAt;     // updated_at
  std::string categoryName;  // category_name
  std::string levelName;     // level_name

  static const kit::ModelTable<ArticleModel>& modelTable();
};

}  // namespace lz
