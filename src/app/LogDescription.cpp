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

// One indented entry and its comma. Appended piece by piece: GCC 12 misreads
// `"\t" + describe(...)` at -O2 as an overlapping copy (a false -Wrestrict).
void appendLine(std::string& text, const std::string& entry) {
  text += '\t';
  text += entry;
  text += ",\n";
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
    for (const auto& [key, value] : dictionary.items()) appendLine(text, key + " = " + describe(value));
  }
  text += "}";
  return dictionary.empty() ? text : withoutLastComma(std::move(text));
}

std::string array::descriptionWithLocale(const kit::Json& array) {
  std::string text = "(\n";
  if (array.is_array()) {
    for (const auto& element : array) appendLine(text, describe(element));
  }
  text += ")\n";
  return array.empty() ? text : withoutLastComma(std::move(text));
}

}  // namespace lz::ext
