/*
 * Keeps a text with a list of attribute runs, in the order they were added. Overlapping runs are
 * not merged; a lookup replays them over the base attributes.
 */
#include "kit/ui/AttributedString.h"

#include <algorithm>
#include <utility>

namespace kit {

AttributedString::AttributedString(std::string text, TextAttributes attributes)
    : text_(std::move(text)), length_(utf16Length(text_)) {
  if (attributes.font || attributes.color) addAttributes(attributes, TextRange{0, length()});
}


void AttributedString::addAttributes(const TextAttributes& attributes, TextRange range) {
  const std::size_t total = length();
  // Location is clamped first so the unsigned subtraction below cannot wrap. In a text of 10,
  // location 8 with length 5 becomes length 2; location 12 leaves nothing and adds no run.
  range.location = std::min(range.location, total);
  range.length = std::min(range.length, total - range.location);
  if (range.length == 0) return;
  runs_.push_back(Run{range, attributes});
}

void AttributedString::addFont(const Font& font, TextRange range) { addAttributes(TextAttributes{font, {}}, range); }

void AttributedString::addColor(const Color& color, TextRange range) {
  addAttributes(TextAttributes{{}, color}, range);
}

TextAttributes AttributedString::attributesAt(std::size_t index, const TextAttributes& base) const {
  TextAttributes result = base;
  for (const auto& run : runs_) {
    if (index < run.range.location || index >= run.range.end()) continue;
    // Font and colour are overridden separately, so a later colour run keeps an earlier run's
    // font.
    if (run.attributes.font) result.font = run.attributes.font;
    if (run.attributes.color) result.color = run.attributes.color;
  }
  return result;
}

}  // namespace kit
