#pragma once
// The plain notice most screens give: an alert with one "OK" button that only closes it,
// untitled unless a title is given.
#include <optional>
#include <string>

namespace lz {

class NoticeAlert {
 public:
  static void show(const std::string& message, std::optional<std::string> title = std::string());
};

}  // namespace lz
