#pragma once
// Text measurement with the real font metrics (Pango), the way the platform's boundingRect
// and a label's natural size measure: wrapped within a width (word wrap, characters for CJK),
// cut to the lines that fit a height or a line count.
#include "kit/foundation/Geometry.h"
#include "kit/ui/AttributedString.h"
#include "kit/ui/Font.h"
#include "kit/ui/TextAttributes.h"

#include <string>
#include <vector>

namespace kit {

struct FontMetrics {
  double ascent = 0;
  double descent = 0;
  double lineHeight = 0;
};

// Where a stretch of text lies on one line: its rectangle (a line high) and that line's
// baseline, from the top of the text.
struct TextSpan {
  Rect rect;
  double baseline = 0;
};

// One line of wrapped text: the UTF-16 offset it starts at, and its top and bottom from the
// top of the text.
struct TextLine {
  std::size_t start = 0;
  double top = 0;
  double bottom = 0;
};

// Text wrapped within a width as a label of that width sets it, read from one layout of it:
// its lines, and where the characters of each range asked for lie (one span per line they
// reach, the ranges in the order given).
struct WrappedText {
  std::vector<TextLine> lines;
  std::vector<std::vector<TextSpan>> spans;
  double height() const { return lines.empty() ? 0 : lines.back().bottom; }
};

class TextMeasure {
 public:
  // Stands for "no limit" in a size to measure within.
  static constexpr double kUnbounded = 1.0e7;

  // The size the text needs within `within` (origin 0,0); `maxLines` 0 means any number.
  // Sizes are not rounded; a label rounds its natural size up.
  static Rect boundingRect(const std::string& text, const Font& font, Size within, int maxLines = 0,
                           LineBreakMode mode = LineBreakMode::WordWrap);
  static Rect boundingRect(const AttributedString& text, const Font& baseFont, Size within, int maxLines = 0,
                           LineBreakMode mode = LineBreakMode::WordWrap);
  // One line, never wrapped.
  static Size size(const std::string& text, const Font& font);
  // Lines the text takes wrapped within `width`.
  static int lineCount(const std::string& text, const Font& font, double width);
  static int lineCount(const AttributedString& text, const Font& baseFont, double width);

  static FontMetrics metrics(const Font& font);

  // Where the first `most` pieces start (UTF-16 offsets, rising) that the text library shapes
  // the text in: each piece is of one font, script and writing direction, and each costs it
  // about as much as a few lines of plain text, however short. Only as much of the text is
  // read as those pieces need.
  static std::vector<std::size_t> pieceStarts(const AttributedString& text, const Font& baseFont, std::size_t most);

  // Where the characters of `range` (UTF-16 units) lie when the text is wrapped within
  // `width` as a label of that width sets it: one span per line they reach.
  static std::vector<TextSpan> spans(const AttributedString& text, const Font& baseFont, double width,
                                     TextRange range);
  // The same for many ranges from one layout of the text: `ranges` in rising order without
  // overlaps; the spans of each range in the order given.
  static std::vector<std::vector<TextSpan>> spans(const AttributedString& text, const Font& baseFont, double width,
                                                  const std::vector<TextRange>& ranges);
  // Its lines and the spans of `ranges` (as above) from one layout of the text.
  static WrappedText wrap(const AttributedString& text, const Font& baseFont, double width,
                          const std::vector<TextRange>& ranges = {});
};

}  // namespace kit
