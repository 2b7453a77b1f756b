// Offsets and spans of many ranges of one text, found in one pass: the same answers as asking
// for each range on its own.
#include "kit/ui/AttributedString.h"
#include "kit/ui/Font.h"
#include "kit/ui/TextMeasure.h"
#include "kit/ui/TextRange.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(TextOffsetsTest, ManyOffsetsInAnyOrderAreThoseOfEachOnItsOwn) {
  // ASCII, a CJK character, one outside the basic plane (two units), an accent, a stray byte.
  const std::string text = "ab字\U0001F44De\u0301\x80z";
  const std::vector<std::size_t> units = {9, 0, 3, 4, 2, 5, 100, 1, 6, 7, 3, 8};
  const auto offsets = kit::byteOffsetsOfUtf16(text, units);
  ASSERT_EQ(offsets.size(), units.size());
  for (std::size_t k = 0; k < units.size(); ++k) {
    EXPECT_EQ(offsets[k], kit::byteOffsetOfUtf16(text, units[k])) << "at " << units[k];
  }
  EXPECT_TRUE(kit::byteOffsetsOfUtf16(text, {}).empty());
}

TEST(TextOffsetsTest, SpansOfManyRangesAreThoseOfEachRangeOnItsOwn) {
  kit::AttributedString text("前面的字 一二三四五六七八九十一二三四五六七八九十 middle words here 后面");
  text.addFont(kit::Font::boldSystemFontOfSize(16), kit::TextRange{5, 6});
  const kit::Font font = kit::Font::systemFontOfSize(16);
  const double width = 120;
  const std::vector<kit::TextRange> ranges = {{0, 2}, {5, 20}, {26, 6}, {40, 0}, {43, 2}};
  const auto all = kit::TextMeasure::spans(text, font, width, ranges);
  ASSERT_EQ(all.size(), ranges.size());
  EXPECT_GE(all[1].size(), 2u) << "a range over several lines has a span on each";
  for (std::size_t k = 0; k < ranges.size(); ++k) {
    const auto alone = kit::TextMeasure::spans(text, font, width, ranges[k]);
    ASSERT_EQ(all[k].size(), alone.size()) << "range " << k;
    for (std::size_t i = 0; i < alone.size(); ++i) {
      EXPECT_EQ(all[k][i].rect, alone[i].rect);
      EXPECT_EQ(all[k][i].baseline, alone[i].baseline);
    }
  }
}

}  // namespace
