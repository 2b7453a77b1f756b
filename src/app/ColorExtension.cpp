/*
 * Turns a hexadecimal text into a colour: the text is trimmed, upper-cased and reduced to one char
 * per UTF-16 unit, stripped of its prefixes, and its three pairs are read as red, green and blue.
 * The form without an alpha calls the other with 1.0, so both accept the same texts. A form that
 * does not fit gives the clear colour rather than an error.
 */
#include "app/ColorExtension.h"

#include "kit/foundation/Text.h"

#include <string_view>

namespace lz::ext::color {

namespace {

bool isAsciiSpaceOrNewline(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isAsciiSpaceOrNewline(text.front())) text.remove_prefix(1);
  while (!text.empty() && isAsciiSpaceOrNewline(text.back())) text.remove_suffix(1);
  return text;
}

// Upper-case letters suffice, since the text has been through toUpperAscii by now.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The leading hex digits of a pair; none gives 0.
int readPair(std::string_view pair) {
  int value = 0;
  for (char c : pair) {
    int digit = hexValue(c);
    if (digit < 0) break;
    value = value * 16 + digit;
  }
  return value;
}

// One char per UTF-16 unit, as the platform counts: non-ASCII units become '?', which is no
// hex digit.
std::string asUnits(std::string_view text) {
  std::string units;
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) units += c;
    else if (byte >= 0xF0) units += "??";
    else if (byte >= 0xC0) units += '?';
  }
  return units;
}

}  // namespace

kit::Color colorWithHexString(const std::string& text) { return colorWithHexString(text, 1.0); }

kit::Color colorWithHexString(const std::string& text, double alpha) {
  std::string units = asUnits(kit::text::toUpperAscii(trimmed(text)));
  std::string_view digits = units;
  if (digits.size() < 6) return kit::Color::clearColor();
  // The order decides what passes: "0X#2997EC" loses both prefixes, while "#0X2997EC" keeps its
  // "0X", is eight long and gives the clear colour.
  if (digits.starts_with("0X")) digits.remove_prefix(2);
  if (digits.starts_with("#")) digits.remove_prefix(1);
  if (digits.size() != 6) return kit::Color::clearColor();
  return kit::Color::rgb(readPair(digits.substr(0, 2)), readPair(digits.substr(2, 2)), readPair(digits.substr(4, 2)),
                         alpha);
}

}  // namespace lz::ext::color
