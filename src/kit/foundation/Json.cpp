#include "kit/foundation/Json.h"

#include <utility>
#include <vector>

template class nlohmann::basic_json<nlohmann::ordered_map>;

namespace kit {

namespace {
const Json& nullJson() {
  static const Json value;
  return value;
}
}  // namespace

const Json& field(const Json& object, std::string_view key) {
  if (!object.is_object()) return nullJson();
  auto it = object.find(key);
  return it == object.end() ? nullJson() : *it;
}

const Json& element(const Json& array, std::size_t index) {
  if (!array.is_array() || index >= array.size()) return nullJson();
  return array[index];
}

bool hasField(const Json& object, std::string_view key) {
  return object.is_object() && object.contains(key);
}

Json parseJson(std::string_view text) {
  // JSON has no raw NUL, even in strings; the library would take one for the end of the text
  // and read what stood before it as the whole reply.
  if (text.find('\0') != std::string_view::npos || textNestsDeeperThan(text, kMaxJsonDepth)) {
    return Json(Json::value_t::discarded);
  }
  return Json::parse(text, nullptr, false);
}

bool textNestsDeeperThan(std::string_view text, std::size_t depth) {
  std::size_t level = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++level > depth) return true;
    } else if ((c == ']' || c == '}') && level > 0) {
      --level;
    }
  }
  return false;
}

bool valueNestsDeeperThan(const Json& value, std::size_t depth) {
  // Depth first with a stack of our own: each entry is a value and its level.
  std::vector<std::pair<const Json*, std::size_t>> pending{{&value, 0}};
  while (!pending.empty()) {
    auto [at, level] = pending.back();
    pending.pop_back();
    if (!at->is_structured()) continue;
    if (level + 1 > depth) return true;
    for (const Json& child : *at) pending.emplace_back(&child, level + 1);
  }
  return false;
}

}  // namespace kit
