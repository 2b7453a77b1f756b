/*
 * Walks UTF-8 text one character at a time, taking each length from the lead byte, to turn UTF-16
 * counts into byte offsets. The scanning functions share one rule: a character counts two units if
 * it takes four bytes and one otherwise, so their offsets agree with each other.
 */
#include "kit/ui/TextRange.h"

#include <algorithm>

namespace kit {

std::size_t utf8CharacterLength(unsigned char leadByte) {
  if (leadByte < 0x80) return 1;
  if ((leadByte >> 5) == 0x6) return 2;
  if ((leadByte >> 4) == 0xE) return 3;
  if ((leadByte >> 3) == 0x1E) return 4;
  return 1;  // a stray continuation byte counts as one unit of its own
}

namespace {
std::size_t unitsOf(std::size_t byteLength) { return byteLength == 4 ? 2 : 1; }
}  // namespace

std::size_t utf16Length(std::string_view text) {
  std::size_t units = 0;
  for (std::size_t i = 0; i < text.size();) {
    // A character cut off by the end of the text is shortened to the bytes left, so the scan never
    // runs past the end.
    std::size_t n = std::min(utf8CharacterLength(static_cast<unsigned char>(text[i])), text.size() - i);
    units += unitsOf(n);
    i += n;
  }
  return units;
}

std::size_t byteOffsetOfUtf16(std::string_view text, std::size_t units) {
  std::size_t counted = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t n = std::min(utf8CharacterLength(static_cast<unsigned char>(text[i])), text.size() - i);
    // Stops before a character that would overshoot: in "a😀b", 2 units gives byte 1, since the
    // emoji would bring the count to 3, while 3 units gives byte 5.
    if (counted + unitsOf(n) > units) break;
    counted += unitsOf(n);
    i += n;
  }
  return i;
}

std::vector<std::size_t> byteOffsetsOfUtf16(std::string_view text, const std::vector<std::size_t>& units) {
  std::vector<std::size_t> order(units.size());
  for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
  // Visiting the offsets in rising order lets the cursor only move forward; k then puts each
  // result back in its asked place.
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return units[a] < units[b]; });
  std::vector<std::size_t> offsets(units.size());
  std::size_t counted = 0;
  std::size_t i = 0;
  for (std::size_t k : order) {
    while (i < text.size()) {
      std::size_t n = std::min(utf8CharacterLength(static_cast<unsigned char>(text[i])), text.size() - i);
      if (counted + unitsOf(n) > units[k]) break;
      counted += unitsOf(n);
      i += n;
    }
    offsets[k] = i;
  }
  return offsets;
}

std::string replacingUtf16Range(std::string_view text, TextRange range, std::string_view replacement) {
  std::size_t start = byteOffsetOfUtf16(text, range.location);
  // Keeps the end from falling before the start, which would repeat text, should location + length
  // wrap around.
  std::size_t end = std::max(start, byteOffsetOfUtf16(text, range.end()));
  std::string result(text.substr(0, start));
  result += replacement;
  result += text.substr(end);
  return result;
}

}  // namespace kit
