/*
 * Reads a table of glyph names and hexadecimal code points, and turns a name into the UTF-8 text
 * that a text renderer needs. Loading fails on an empty result, so a table returned by load() has
 * at least one glyph.
 */
#include "GlyphTable.h"

#include <fstream>
#include <regex>
#include <stdexcept>

namespace pictures {

namespace {

// The value's size picks one to four bytes. For example, e88a takes three: EE from the top 4 bits,
// then A2 and 8A from 6 bits each.
std::string utf8(std::uint32_t codePoint) {
  std::string out;
  if (codePoint < 0x80) {
    out += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    out += static_cast<char>(0xC0 | (codePoint >> 6));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    out += static_cast<char>(0xE0 | (codePoint >> 12));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (codePoint >> 18));
    out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
  return out;
}

}  // namespace

GlyphTable GlyphTable::load(const std::string& path) {
  std::ifstream input(path);
  if (!input) throw std::runtime_error("cannot read the glyph table " + path);
  static const std::regex entry(R"re("([a-z0-9_]+)"\s*:\s*([0-9a-fA-F]+)\s*,?)re");
  GlyphTable table;
  std::string line;
  while (std::getline(input, line)) {
    std::smatch match;
    // Lines without an entry, such as lone braces, are skipped; a line yields at most its first
    // entry.
    if (!std::regex_search(line, match, entry)) continue;
    // A repeated name keeps its last code point.
    table.codePoints_[match[1].str()] = static_cast<std::uint32_t>(std::stoul(match[2].str(), nullptr, 16));
  }
  if (table.codePoints_.empty()) throw std::runtime_error("no glyphs in " + path);
  return table;
}

std::string GlyphTable::text(const std::string& name) const {
  auto it = codePoints_.find(name);
  if (it == codePoints_.end()) throw std::runtime_error("the icon font has no glyph named " + name);
  return utf8(it->second);
}

}  // namespace pictures
