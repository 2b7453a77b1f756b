// Text drawn as the layout measured it: a label sized to its text shows all of it, a longer
// text is truncated inside its room, a field being typed in shows the end.
#include "kit/render/Canvas.h"
#include "kit/render/TextPainter.h"
#include "kit/ui/TextMeasure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace kit {
namespace {

const Font kFonts[] = {Font::systemFontOfSize(12), Font::systemFontOfSize(15), Font::boldSystemFontOfSize(17),
                       Font::systemFontOfSize(20, FontWeight::Medium)};
// Entries must stay distinct: the last test expects one cached layout per entry, so a repeated
// text would leave the count below the array's size.
const char* const kTexts[] = {"登录", "新人？点击注册", "13800000000", "Hello, 世界!", "¥12.50 元"};

TEST(TextPainterTest, DrawsTextAtTheSizeTheLayoutMeasuredSoFittedTextIsNeverCut) {
  // One painter serves all 20 pairs of font and text, each drawn at two widths, so a layout reused
  // for the wrong font or width would fail the width checks.
  TextPainter painter;
  Canvas canvas(Size{400, 100}, 2);
  for (const auto& font : kFonts) {
    for (const char* text : kTexts) {
      SCOPED_TRACE(std::string(text) + " " + std::to_string(font.pointSize()));
      const Size measured = TextMeasure::size(text, font);
      EXPECT_DOUBLE_EQ(painter.lineSize(text, font).width, measured.width);
      TextStyle style;
      style.font = font;
      // Rounded up, so the room is never narrower than the text: a measured 41.3 gives 42. The
      // half below rounds down, to 20, which forces truncation.
      const Rect room(0, 0, std::ceil(measured.width), std::ceil(measured.height));
      const TextPlacement placed = painter.draw(canvas.context(), text, style, room);
      EXPECT_DOUBLE_EQ(placed.rect.width(), measured.width) << "not truncated";
      const Rect half(0, 0, std::floor(measured.width / 2), room.height());
      EXPECT_LE(painter.draw(canvas.context(), text, style, half).rect.width(), half.width()) << "truncated";
    }
  }
}

TEST(TextPainterTest, ALongLineBeingTypedShowsItsEndAndTheCaretAfterIt) {
  TextPainter painter;
  Canvas canvas(Size{200, 50}, 2);
  TextStyle style;
  style.showsEnd = true;
  // The room spans x from 10 to 110, so the line's right end and the caret are both expected at
  // 110. Starting at 10 rather than 0 shows up a result that ignores the room's origin.
  const Rect room(10, 0, 100, 40);
  const TextPlacement placed = painter.draw(canvas.context(), std::string(40, '8'), style, room);
  EXPECT_NEAR(placed.rect.maxX(), room.maxX(), 0.01);
  EXPECT_NEAR(placed.caret.x(), room.maxX(), 0.01);
  EXPECT_GT(placed.caret.height(), 10);
  const TextPlacement empty = painter.draw(canvas.context(), "", style, room);
  EXPECT_DOUBLE_EQ(empty.caret.x(), room.x()) << "an empty field's caret at its start";
}

TEST(TextPainterTest, FittingFontShrinksOnlyWhatDoesNotFit) {
  TextPainter painter;
  const Font font = Font::systemFontOfSize(20);
  EXPECT_EQ(painter.fittingFont("短", font, 300), font);
  const double wide = painter.lineSize("一段很长很长的文字", font).width;
  // Half the width measured at 20 points cannot hold the line, so a smaller size must come back;
  // the width check allows half a point over.
  const Font smaller = painter.fittingFont("一段很长很长的文字", font, wide / 2);
  EXPECT_LT(smaller.pointSize(), 20);
  EXPECT_LE(painter.lineSize("一段很长很长的文字", smaller).width, wide / 2 + 0.5);
}

TEST(TextPainterTest, LaysOutEachTextOnceAcrossFrames) {
  TextPainter painter;
  Canvas canvas(Size{200, 50}, 2);
  TextStyle style;
  for (int frame = 0; frame < 3; ++frame) {
    // Text, style and room repeat in each frame, so 15 draws should leave only 5 layouts.
    for (const char* text : kTexts) painter.draw(canvas.context(), text, style, Rect(0, 0, 200, 40));
  }
  EXPECT_EQ(painter.cachedLayoutCount(), std::size(kTexts));
}

}  // namespace
}  // namespace kit
