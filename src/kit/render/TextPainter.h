#pragma once
// Sets and draws text with Pango on Cairo the way the UI layer measures it (same font map
// settings: 72 dots per inch, so a point is a point), so a label sized to its text shows all
// of it. Text is wrapped within a width, cut to a number of lines or to a height, truncated
// with an ellipsis as the line-break mode asks, aligned, and placed in its rectangle (centred
// vertically, as labels and fields place it, or from the top, as text views do).
//
// Laid-out texts are kept for the next frames: most of a screen's text does not change.
#include "kit/foundation/Geometry.h"
#include "kit/ui/AttributedString.h"
#include "kit/ui/Font.h"
#include "kit/ui/TextAttributes.h"
#include "kit/ui/TextMeasure.h"

#include <memory>
#include <string>

typedef struct _cairo cairo_t;

namespace kit {

enum class VerticalPlacement { Center, Top };

struct TextStyle {
  Font font;
  Color color = Color::blackColor();
  TextAlignment alignment = TextAlignment::Left;
  // 0: as many lines as the rectangle's height takes.
  int maxLines = 1;
  LineBreakMode lineBreak = LineBreakMode::TruncatingTail;
  VerticalPlacement placement = VerticalPlacement::Center;
  // One line too long for its rectangle shows its end (a field being typed in).
  bool showsEnd = false;
  // Fonts and colours over ranges, and line spacing; null for plain text.
  const AttributedString* attributed = nullptr;
};

// Where drawn text went: its rectangle (as high as its lines) and the place after its last
// character, a line high, where a caret stands.
struct TextPlacement {
  Rect rect;
  Rect caret;
};

class TextPainter {
 public:
  TextPainter();
  ~TextPainter();
  TextPainter(const TextPainter&) = delete;
  TextPainter& operator=(const TextPainter&) = delete;

  // Draws the text in `rect` (user space in points); answers where it went.
  TextPlacement draw(cairo_t* context, const std::string& text, const TextStyle& style, Rect rect);
  // The width and height of the text on one line.
  Size lineSize(const std::string& text, const Font& font);
  // The font a label that shrinks its text to fit uses for `text` in `width`.
  Font fittingFont(const std::string& text, const Font& font, double width);

  // Draws the lines of a text laid out before (TextMeasure::lay) that reach into
  // `visibleTop`..`visibleBottom` (from the text's top), where its layout set them: the text's
  // top left at `origin`, in `color` where its runs set none.
  void drawLines(cairo_t* context, const LaidText& text, Point origin, Color color, double visibleTop,
                 double visibleBottom);

  std::size_t cachedLayoutCount() const;
  // Bytes of text laid out anew so far (not found among the kept layouts).
  std::size_t laidOutBytes() const;
  // Bytes of the lines of texts laid out before that were drawn so far.
  std::size_t drawnLineBytes() const;

 private:
  struct Cache;
  std::unique_ptr<Cache> cache_;
};

}  // namespace kit
