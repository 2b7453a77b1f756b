#include "app/LogDescription.h"

#include "kit/foundation/Value.h"

namespace lz::ext {

namespace {

std::string describe(const kit::Json& value) {
  if (value.is_object()) return dictionary::descriptionWithLocale(value);
  if (value.is_array()) return array::descriptionWithLocale(value);
  if (value.is_null()) return "<null>";
  return kit::value::description(value);
}

std::string withoutLastComma(std::string text) {
  auto at = text.rfind(',');
  if (at != std::string::npos) text.erase(at, 1);
  return text;
}

}  // namespace

std::string dictionary::descriptionWithLocale(const kit::Json& dictionary) {
  std::string text = "{\n";
  if (dictionary.is_object()) {
    for (const auto& [key, value] : dictionary.items()) text += "\t" + key + " = " + describe(value) + ",\n";
  }
  text += "}";
  return dictionary.empty() ? text : withoutLastComma(std::move(text));
}

std::string array::descriptionWithLocale(const kit::Json& array) {
  std::string text = "(\n";
  if (array.is_array()) {
    for (const auto& element : array) text += "\t" + describe(element) + ",\n";
  }
  text += ")\n";
  return array.empty() ? text : withoutLastComma(std::move(text));
}

}  // namespace lz::ext
