#pragma once
// One training video of a category's list.
#include "kit/foundation/ModelMapper.h"

#include <string>

namespace lz {

struct VideoModel {
  long long videoId = 0;     // id
  long long categoryId = 0;  // video_category_id
  long long type = 0;        // type
  std::string title;         // title
  std::string pic;           // pic
  std::string desc;          // description
  std::string startTime;     // start_time
  std::string link;          // link
  std::string level;         // level
  std::string preventUsers;  // prevent_users
  long long isShow = 0;      // is_show
  std::string createdAt;     // created_at
  std::string updatedAt;     // updated_at
  std::string categoryName;  // category_name
  std::string levelName;     // level_name
  std::string typeName;      // type_name

  static const kit::ModelTable<VideoModel>& modelTable();
};

}  // namespace lz
