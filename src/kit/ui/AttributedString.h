#pragma once
// Text with font and colour over ranges given in UTF-16 units (as the screens count them),
// plus a line spacing for the whole text.
#include "kit/ui/TextAttributes.h"
#include "kit/ui/TextRange.h"

#include <string>
#include <vector>

namespace kit {

class AttributedString {
 public:
  struct Run {
    TextRange range;
    TextAttributes attributes;
    bool operator==(const Run&) const = default;
  };

  AttributedString() = default;
  explicit AttributedString(std::string text, TextAttributes attributes = {});

  const std::string& string() const { return text_; }
  std::size_t length() const { return length_; }  // UTF-16 units

  // Attributes over `range` (clamped to the text); later additions win where they overlap.
  void addAttributes(const TextAttributes& attributes, TextRange range);
  void addFont(const Font& font, TextRange range);
  void addColor(const Color& color, TextRange range);
  // The attributes in force at a UTF-16 index, over `base` for what no run sets.
  TextAttributes attributesAt(std::size_t index, const TextAttributes& base = {}) const;
  const std::vector<Run>& runs() const { return runs_; }

  double lineSpacing() const { return lineSpacing_; }
  void setLineSpacing(double spacing) { lineSpacing_ = spacing; }

  bool operator==(const AttributedString&) const = default;

 private:
  std::string text_;
  std::size_t length_ = 0;  // counted once: every range added is clamped to it
  std::vector<Run> runs_;
  double lineSpacing_ = 0;
};

}  // namespace kit
