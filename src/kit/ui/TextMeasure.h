#pragma once
// Text measurement with the real font metrics (Pango), the way the platform's boundingRect
// and a label's natural size measure: wrapped within a width (word wrap, characters for CJK),
// cut to the lines that fit a height or a line count.
#include "kit/foundation/Geometry.h"
#include "kit/ui/AttributedString.h"
#include "kit/ui/Font.h"
#include "kit/ui/TextAttributes.h"

#include <memory>
#include <string>
#include <vector>

typedef struct _PangoContext PangoContext;
typedef struct _PangoLayout PangoLayout;
typedef struct _PangoLayoutLine PangoLayoutLine;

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

// A font map and a context of the text library's own. The library's objects are not
// thread-safe: a layout may be used by one thread at a time, and the fonts a font map caches
// are shared by every layout made with it. So text laid out off the main loop (a web page on
// a worker) is laid out with a context made for that work alone, and handed to the main loop
// together with it; from then on only the main loop uses them.
class TextContext {
 public:
  TextContext();
  ~TextContext();
  TextContext(const TextContext&) = delete;
  TextContext& operator=(const TextContext&) = delete;

  PangoContext* pango() const { return context_; }
  // A context of the same fonts whose paragraphs are written in `direction`. The library
  // reads a paragraph's direction from its layout's context whenever it lays the text out
  // again, so each direction keeps a context of its own, made when first asked for.
  PangoContext* pango(WritingDirection direction);

 private:
  PangoContext* context_ = nullptr;
  PangoContext* leftToRight_ = nullptr;
  PangoContext* rightToLeft_ = nullptr;
};

// A text laid out once, kept to be drawn as it was measured: its lines where the layout set
// them (drawn one by one, only those in view: TextPainter::drawLines), and where the ranges
// asked for lie. It keeps its context alive, and is used by one thread at a time.
class LaidText {
 public:
  struct Line {
    PangoLayoutLine* line = nullptr;
    double x = 0;         // where the line's origin lies from the text's left
    double baseline = 0;  // and its baseline from the text's top
    double top = 0;
    double bottom = 0;
    std::size_t bytes = 0;  // the line's text, in bytes
  };

  LaidText(AttributedString text, PangoLayout* layout, std::shared_ptr<TextContext> context);
  ~LaidText();
  LaidText(const LaidText&) = delete;
  LaidText& operator=(const LaidText&) = delete;

  const AttributedString& text() const { return text_; }
  const WrappedText& wrapped() const { return wrapped_; }
  double height() const { return wrapped_.height(); }
  // The widest line's width.
  double width() const { return width_; }
  // The lines that reach into `top`..`bottom` (from the text's top), in order.
  std::vector<Line> linesWithin(double top, double bottom) const;

 private:
  friend class TextMeasure;
  void readLines() const;

  AttributedString text_;
  PangoLayout* layout_ = nullptr;
  std::shared_ptr<TextContext> context_;
  WrappedText wrapped_;
  double width_ = 0;
  mutable unsigned serial_ = 0;  // the layout's, when its lines were read
  mutable std::vector<Line> lines_;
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
  // `direction` is the paragraph's, as lay() sets it.
  static std::vector<std::size_t> pieceStarts(const AttributedString& text, const Font& baseFont, std::size_t most,
                                              const TextContext* context = nullptr,
                                              WritingDirection direction = WritingDirection::Natural);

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
  // The text wrapped within `width` with `context` (fonts and colours of its runs applied), kept
  // for drawing: its lines and the spans of `ranges` as wrap() answers them. Its paragraphs are
  // written in `direction` and aligned to the side they start from (a right-to-left one to the
  // right of `width`).
  static std::shared_ptr<const LaidText> lay(AttributedString text, const Font& baseFont, double width,
                                             const std::vector<TextRange>& ranges,
                                             std::shared_ptr<TextContext> context,
                                             WritingDirection direction = WritingDirection::Natural);
};

}  // namespace kit
