#pragma once
// Ranges in text counted the platform's way, in UTF-16 code units, over UTF-8 strings.
// Delegates that filter typing and attributed texts take their ranges in these units.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

struct TextRange {
  std::size_t location = 0;
  std::size_t length = 0;
  std::size_t end() const { return location + length; }
  bool operator==(const TextRange&) const = default;
};

// Length of UTF-8 text in UTF-16 code units (a character outside the basic plane counts 2).
std::size_t utf16Length(std::string_view text);
// Byte offset in `text` of the UTF-16 offset `units`, clamped to the text; an offset inside
// a surrogate pair moves to the start of that character.
std::size_t byteOffsetOfUtf16(std::string_view text, std::size_t units);
// The byte offsets of many UTF-16 offsets in one pass over `text` (in the order asked), so
// the ranges of a text with many runs cost its length once, not once per run.
std::vector<std::size_t> byteOffsetsOfUtf16(std::string_view text, const std::vector<std::size_t>& units);
// `text` with the UTF-16 `range` (clamped) replaced by `replacement`.
std::string replacingUtf16Range(std::string_view text, TextRange range, std::string_view replacement);
// Bytes of the UTF-8 character that starts with `leadByte` (1 for a stray byte).
std::size_t utf8CharacterLength(unsigned char leadByte);

}  // namespace kit
