/*
 * Breaks fonts and attributed text into simple values for the digest, where the order of the calls
 * affects the result.
 */
#include "kit/render/Digest.h"

#include "kit/ui/AttributedString.h"
#include "kit/ui/Font.h"

namespace kit {

Digest& Digest::add(const Font& font) {
  return add(font.family()).add(font.pointSize()).add(static_cast<long>(font.weight()));
}

Digest& Digest::add(const AttributedString& text) {
  add(text.string()).add(text.lineSpacing());
  for (const auto& run : text.runs()) {
    // The casts choose the long overload, fixing how many bytes are hashed.
    add(static_cast<long>(run.range.location)).add(static_cast<long>(run.range.length));
    if (run.attributes.font) add(*run.attributes.font);
    if (run.attributes.color) add(*run.attributes.color);
  }
  return *this;
}

}  // namespace kit
