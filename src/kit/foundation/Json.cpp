#include "kit/foundation/Json.h"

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

Json parseJson(std::string_view text) { return Json::parse(text, nullptr, false); }

}  // namespace kit
