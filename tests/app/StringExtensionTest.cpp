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
  EXPECT_EQ(ext::string::NSDateToString("2026-01-01", "yyyy-MM-dd"), "2025-12-31 16:00:00 +0000");
  EXPECT_EQ(ext::string::NSDateToString("not a date", "yyyy-MM-dd"), "");
}

}  // namespace
}  // namespace lz
