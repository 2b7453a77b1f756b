/*
 * Pairs every VideoModel field with its member name and its record key in one shared table, built
 * when modelTable is first called.
 */
#include "content/records/VideoModel.h"

namespace lz {

const kit::ModelTable<VideoModel>& VideoModel::modelTable() {
  using M = VideoModel;
  // The member pointer carries the field's C++ type: type is an integer while level is text, and
  // type_name and level_name fill separate strings. A new field needs its own map entry here,
  // since declaring the member in the struct does not add it to the table.
  static const auto table = kit::ModelTable<M>()
                                .map("videoId", "id", &M::videoId)
                                .map("categoryId", "video_category_id", &M::categoryId)
                                .map("type", "type", &M::type)
                                .map("title", "title", &M::title)
                                .map("pic", "pic", &M::pic)
                                .map("desc", "description", &M::desc)
                                .map("startTime", "start_time", &M::startTime)
                                .map("link", "link", &M::link)
                                .map("level", "level", &M::level)
                                .map("preventUsers", "prevent_users", &M::preventUsers)
                                .map("isShow", "is_show", &M::isShow)
                                .map("createdAt", "created_at", &M::createdAt)
                                .map("updatedAt", "updated_at", &M::updatedAt)
                                .map("categoryName", "category_name", &M::categoryName)
                                .map("levelName", "level_name", &M::levelName)
                                .map("typeName", "type_name", &M::typeName);
  return table;
}

}  // namespace lz
