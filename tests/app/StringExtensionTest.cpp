/*
 * Checks the conversions between dates and texts, then the measuring of text for layout. The date
 * tests need a fixed TZ and the measuring tests depend on the main screen's size. Both are
 * process-wide state, so each fixture puts it back after every test.
 */
#include "app/StringExtension.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace lz {
namespace {

// Runs a test in a known phone time zone and restores the old one afterwards.
class StringExtensionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Copied into a string at once, because the pointer from getenv may no longer be valid after
    // setenv.
    if (const char* tz = std::getenv("TZ")) saved_ = tz;
    setenv("TZ", "Asia/Shanghai", 1);
  }
  void TearDown() override {
    if (saved_) setenv("TZ", saved_->c_str(), 1);
    else unsetenv("TZ");
  }
  std::optional<std::string> saved_;
};

constexpr double kNewYear2026Utc = 1767225600.0;  // 2026-01-01 00:00:00 UTC

TEST_F(StringExtensionTest, DateTextsRoundTripInThePhonesZone) {
  EXPECT_EQ(ext::string::stringFromDate(kNewYear2026Utc), "2026-01-01 08:00:00");
  EXPECT_EQ(ext::string::dateFromString("2026-01-01 08:00:00"), kNewYear2026Utc);
  EXPECT_EQ(ext::string::stringFromDate(*ext::string::dateFromString("2025-02-28 23:59:59")),
            "2025-02-28 23:59:59");
}

TEST_F(StringExtensionTest, DateFromStringRefusesTextsThatDoNotFit) {
  for (const char* text : {"", "2026-01-01", "2026-01-01 08:00", "2026-13-01 00:00:00", "01/01/2026 00:00:00",
                           "2026-01-01 08:00:00 extra"}) {
    EXPECT_FALSE(ext::string::dateFromString(text)) << text;
  }
}

TEST_F(StringExtensionTest, DateToStringReadsShanghaiAndWritesTheUtcDescription) {
  EXPECT_EQ(ext::string::NSDateToString("2026-01-01 08:00:00", "yyyy-MM-dd HH:mm:ss"), "2026-01-01 00:00:00 +0000");
  // Midnight in Shanghai is eight hours ahead of UTC, so the description falls on the day before,
  // at 16:00.
  EXPECT_EQ(ext::string::NSDateToString("2026-01-01", "yyyy-MM-dd"), "2025-12-31 16:00:00 +0000");
  EXPECT_EQ(ext::string::NSDateToString("not a date", "yyyy-MM-dd"), "");
}

}  // namespace
}  // namespace lz

#include "kit/ui/Screen.h"

namespace lz {
namespace {

class StringMeasureTest : public ::testing::Test {
 protected:
  void TearDown() override { kit::Screen::mainScreen().reset(); }
};

TEST_F(StringMeasureTest, HeightForTextGrowsWithTheScreenWidth) {
  const std::string text = "岚芷云集的培训视频介绍，讲述代理商如何下单、充值与发货。";
  double narrow = ext::string::heightForText(text, 15, 200);
  // Only the screen changes between the two measurements, so any difference in height comes from
  // scaling to its width.
  kit::Screen::mainScreen().setSize({414, 736});
  double wide = ext::string::heightForText(text, 15, 200);
  EXPECT_GT(narrow, 0);
  EXPECT_GT(wide, narrow);
  // Text this long in a narrow column would run to a great many lines, yet the height must stay
  // within 2000.
  EXPECT_LE(ext::string::heightForText(std::string(1500, 'x'), 15, 50), 2000);
}

TEST_F(StringMeasureTest, WidthForStringIsOneLineInTheScaledFont) {
  double small = ext::string::widthForString("云集", 12);
  double large = ext::string::widthForString("云集", 24);
  EXPECT_GT(small, 0);
  // Allows for rounding in the font: if the small width were 24, anything from 43.2 to 52.8 would
  // pass.
  EXPECT_NEAR(large, 2 * small, small * 0.2);
}

TEST_F(StringMeasureTest, BoundingRectWithMaxWidthWrapsAtTheNarrowerWidth) {
  kit::Font font = kit::Font::systemFontOfSize(14);
  std::string text = "短\n这是一段比较长的文字，会折成几行";
  kit::Size unlimited = ext::string::boundingRectWithSize(text, {1000, 1000}, font, 1000);
  // Same text and bounds as before; only the last argument drops to 60, so the added height comes
  // from wrapping.
  kit::Size limited = ext::string::boundingRectWithSize(text, {1000, 1000}, font, 60);
  EXPECT_LE(limited.width, 60);
  EXPECT_GT(limited.height, unlimited.height);
  kit::Size fitted = ext::string::zq_sizeWithfont("一二三四五六七八九十", font, {50, 1000});
  EXPECT_LE(fitted.width, 50);
  EXPECT_GT(fitted.height, font.lineHeight());
  kit::TextAttributes attrs;
  attrs.font = font;
  EXPECT_EQ(ext::string::zq_sizeWithAttrs("一二三", attrs, {50, 1000}), ext::string::zq_sizeWithfont("一二三", font, {50, 1000}));
}

}  // namespace
}  // namespace lz
