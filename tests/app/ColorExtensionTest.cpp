/*
 * Checks the parsing of hex text into colours: surrounding blanks and prefixes are dropped, and
 * unless six characters remain the result is clear.
 */
#include "app/ColorExtension.h"

#include <gtest/gtest.h>

namespace lz {
namespace {

TEST(ColorExtensionTest, ColorWithHexStringParsesTheSixDigitForms) {
  const kit::Color red = kit::Color::rgb(255, 0, 0);
  const kit::Color green = kit::Color::rgb(0, 255, 0);
  const kit::Color clear = kit::Color::clearColor();
  struct Case {
    const char* text;
    kit::Color color;
  };
  // "0X#00FF00" shows that the prefixes may be stacked. A wrong digit ends its pair instead of
  // refusing the text, so "1G" gives 1 and "GG" gives 0. "#红色" is six bytes but two characters, so
  // the length is counted in characters.
  const Case cases[] = {
      {"#FF0000", red},
      {"0xff0000", red},
      {"  ff0000 \n", red},
      {"FF0000", red},
      {"0X#00FF00", green},
      {"#2997ec", kit::Color::rgb(41, 151, 236)},
      {"#F00", clear},
      {"ABCDE", clear},
      {"#FF000", clear},
      {"FF00001", clear},
      {"", clear},
      {"GG0000", kit::Color::rgb(0, 0, 0)},
      {"#1G0000", kit::Color::rgb(1, 0, 0)},
      {"#红色绿色蓝色", kit::Color::rgb(0, 0, 0)},  // six characters, none of them hex
      {"#红色", clear},
  };
  for (const auto& c : cases) EXPECT_EQ(ext::color::colorWithHexString(c.text), c.color) << c.text;
}

TEST(ColorExtensionTest, AlphaIsApplied) {
  EXPECT_EQ(ext::color::colorWithHexString("#FFFFFF", 0.5), kit::Color(1, 1, 1, 0.5));
  EXPECT_TRUE(ext::color::colorWithHexString("#FFF", 0.5).isClear());
}

}  // namespace
}  // namespace lz
