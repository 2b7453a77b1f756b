#pragma once
// The code points of the icon font's glyphs by name, read from the table the font's package
// installs beside it (lines like `"home": e88a,`).
#include <cstdint>
#include <map>
#include <string>

namespace pictures {

class GlyphTable {
 public:
  // Throws std::runtime_error when the file cannot be read or names no glyph.
  static GlyphTable load(const std::string& path);

  // The glyph as UTF-8 text; throws std::runtime_error for a name the font lacks.
  std::string text(const std::string& name) const;
  std::size_t size() const { return codePoints_.size(); }

 private:
  std::map<std::string, std::uint32_t> codePoints_;
};

}  // namespace pictures
