/*
 * Checks that instants, held as seconds since 1970 in UTC, turn into text and back under a pattern
 * and a zone. The zone comes from a fixed offset, the process's TZ variable, or a database file
 * found through TZDIR. Both variables are process-wide state, so the tests that change them put
 * the old value back when they end. Local times that a clock change skips or repeats have one
 * defined answer, and text that is not a complete real date gives nullopt.
 */
#include "kit/foundation/Dates.h"
#include "kit/foundation/TimeZone.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

namespace dates = kit::dates;
using kit::TimeZone;

constexpr double kNewYear2026 = 1767225600.0;  // 2026-01-01 00:00:00 UTC

// Sets TZ for one test and puts the old value back.
class ScopedTz {
 public:
  explicit ScopedTz(const char* value) {
    // The value is copied at once because the setenv that follows may invalidate the pointer from
    // getenv.
    if (const char* old = std::getenv("TZ")) old_ = old;
    ::setenv("TZ", value, 1);
  }
  // An unset TZ is removed again rather than set to empty text, which means something else to the
  // C library. tzset then makes the library drop the zone it read for the test.
  ~ScopedTz() {
    if (old_) ::setenv("TZ", old_->c_str(), 1);
    else ::unsetenv("TZ");
    ::tzset();
  }

 private:
  std::optional<std::string> old_;
};

// The static lives until the program ends, so callers may keep its address, as the round-trip test
// does.
const TimeZone& utc() {
  static const TimeZone zone = TimeZone::fixed(0);
  return zone;
}

TEST(Dates, FormatsInUtcAndShanghai) {
  struct Case {
    double at;
    std::string_view pattern;
    std::string inUtc;
    std::string inShanghai;
  };
  // The first row adds 1 h 2 min 3.9 s and expects 01:02:03: the fraction is dropped, not rounded.
  // The row at -1 must fall back to 23:59:59 of the day before, so instants before 1970 round
  // down. Rows one second before New Year show the two zones on different days, months and years.
  // Forty days on is 10 February, where a single M prints no leading zero, and quoted letters are
  // copied as text.
  const Case cases[] = {
      {kNewYear2026 + 3723.9, dates::kDateTime, "2026-01-01 01:02:03", "2026-01-01 09:02:03"},
      {kNewYear2026 - 1, dates::kDateTime, "2025-12-31 23:59:59", "2026-01-01 07:59:59"},
      {kNewYear2026 - 1, dates::kDate, "2025-12-31", "2026-01-01"},
      {kNewYear2026 - 1, dates::kYearMonth, "2025-12", "2026-01"},
      {0, dates::kDateTime, "1970-01-01 00:00:00", "1970-01-01 08:00:00"},
      {-1, dates::kDateTime, "1969-12-31 23:59:59", "1970-01-01 07:59:59"},
      {951782400, dates::kDate, "2000-02-29", "2000-02-29"},  // a leap day
      {kNewYear2026 + 86400 * 40, "M月/yyyy", "2月/2026", "2月/2026"},
      {kNewYear2026, "'at' HH:mm, yy", "at 00:00, 26", "at 08:00, 26"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.inUtc);
    EXPECT_EQ(dates::format(c.at, c.pattern, utc()), c.inUtc);
    EXPECT_EQ(dates::format(c.at, c.pattern, TimeZone::shanghai()), c.inShanghai);
    EXPECT_EQ(dates::formatShanghai(c.at, c.pattern), c.inShanghai);
  }
}

TEST(Dates, NonsenseInstantsFormatAsEmptyText) {
  EXPECT_EQ(dates::format(std::numeric_limits<double>::quiet_NaN(), dates::kDate, utc()), "");
  EXPECT_EQ(dates::format(std::numeric_limits<double>::infinity(), dates::kDate, utc()), "");
  // Finite, but far beyond what a 64-bit count of seconds can hold, so a check for NaN and
  // infinity alone would not catch it.
  EXPECT_EQ(dates::format(1e300, dates::kDate, utc()), "");
}

TEST(Dates, ParsesInUtcAndShanghai) {
  EXPECT_EQ(dates::parse("2026-01-01 00:00:00", dates::kDateTime, utc()), kNewYear2026);
  EXPECT_EQ(dates::parseShanghai("2026-01-01 08:00:00", dates::kDateTime), kNewYear2026);
  // Midnight in Shanghai comes eight hours before midnight UTC, hence the subtraction.
  EXPECT_EQ(dates::parseShanghai("2026-01-01", dates::kDate), kNewYear2026 - 8 * 3600);
  // Fields the pattern lacks take their first value: March means the 1st at 00:00, which is 31 +
  // 28 days after New Year.
  EXPECT_EQ(dates::parse("2026-03", dates::kYearMonth, utc()), kNewYear2026 + 86400 * (31 + 28));
  EXPECT_EQ(dates::parse("2024-02-29", dates::kDate, utc()), 1709164800.0);
  EXPECT_EQ(dates::parse("1969-12-31 23:59:59", dates::kDateTime, utc()), -1.0);
  // One digit is enough for a two-letter field when a separator ends it.
  EXPECT_EQ(dates::parse("2026-1-5", dates::kDate, utc()), kNewYear2026 + 86400 * 4);
  // With no separators the year must stop after four digits, or it would swallow the month and
  // day.
  EXPECT_EQ(dates::parse("20260102", "yyyyMMdd", utc()), kNewYear2026 + 86400);
}

TEST(Dates, ParseRefusesWhatIsNotAWholeRealDate) {
  // Each entry breaks one rule for kDateTime: a field out of range, a day the month lacks, a space
  // at either end, a wrong separator, letters for digits, missing fields or a field with too many
  // digits.
  const char* refused[] = {
      "",
      "2026-13-01 00:00:00",
      "2026-00-10 00:00:00",
      "2026-02-29 00:00:00",  // 2026 is no leap year
      "2026-04-31 00:00:00",
      "2026-01-01 24:00:00",
      "2026-01-01 12:60:00",
      "2026-01-01 12:00:60",
      "2026-01-01 12:00:00 ",
      " 2026-01-01 12:00:00",
      "2026/01/01 12:00:00",
      "abcd-01-01 12:00:00",
      "2026-01-01",
      "2026-01-01 12:00",
      "2026-001-01 12:00:00",
  };
  for (const char* text : refused) {
    EXPECT_EQ(dates::parse(text, dates::kDateTime, utc()), std::nullopt) << text;
    EXPECT_EQ(dates::parseShanghai(text, dates::kDateTime), std::nullopt) << text;
  }
  EXPECT_EQ(dates::parse("2026", dates::kYearMonth, utc()), std::nullopt);
  EXPECT_EQ(dates::parse("202601", "yyyyMMdd", utc()), std::nullopt);
}

TEST(Dates, RoundTripsThroughEveryForm) {
  // Whole seconds only, since the pattern has no fraction to carry back. The last value is
  // 2099-12-31 23:59:59 UTC.
  for (double at : {0.0, kNewYear2026 + 12345.0, 1700000000.0, 4102444799.0}) {
    for (const TimeZone* zone : {&utc(), &TimeZone::shanghai()}) {
      std::string text = dates::format(at, dates::kDateTime, *zone);
      EXPECT_EQ(dates::parse(text, dates::kDateTime, *zone), at) << text;
    }
  }
}

TEST(Dates, PhoneZoneFollowsTz) {
  {
    // POSIX offsets count westwards, so CST-8 is eight hours ahead of UTC.
    ScopedTz tz("CST-8");
    EXPECT_EQ(dates::formatDateTime(0), "1970-01-01 08:00:00");
    EXPECT_EQ(dates::parseDateTime("1970-01-01 08:00:00"), 0.0);
  }
  {
    ScopedTz tz("UTC0");
    EXPECT_EQ(dates::formatDateTime(kNewYear2026), "2026-01-01 00:00:00");
    EXPECT_EQ(dates::format(kNewYear2026, dates::kDateTime, TimeZone::shanghai()), "2026-01-01 08:00:00");
  }
}

TEST(Dates, PhoneZoneWithDaylightTime) {
  // Five hours behind UTC in winter and four in summer, changing at 02:00 local time on the second
  // Sunday of March and the first Sunday of November.
  ScopedTz tz("EST5EDT,M3.2.0,M11.1.0");
  // 2026-03-08 02:30 does not exist: read with the offset before the change (03:30 EDT).
  auto skipped = dates::parseDateTime("2026-03-08 02:30:00");
  ASSERT_TRUE(skipped);
  // 02:30 read at -5 h is 07:30 UTC, half an hour after the change, which the clock then shows at
  // -4 h as 03:30.
  EXPECT_EQ(dates::formatDateTime(*skipped), "2026-03-08 03:30:00");
  // 2026-11-01 01:30 happens twice: the earlier one (EDT, 05:30 UTC).
  auto firstTime = dates::parse("2026-11-01 05:30:00", dates::kDateTime, utc());
  EXPECT_EQ(dates::parseDateTime("2026-11-01 01:30:00"), firstTime);
  EXPECT_EQ(dates::formatDateTime(*firstTime + 3600), "2026-11-01 01:30:00");  // the second time (EST)
  EXPECT_EQ(dates::parseDateTime("2026-07-01 12:00:00"), dates::parse("2026-07-01 16:00:00", dates::kDateTime, utc()));
}

// A zone database of our own in a temporary folder, through TZDIR.
class ZoneDatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side out of each other's folder.
    dir_ = std::filesystem::temp_directory_path() / ("lanzhi-zones-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_ / "Test");
    if (const char* old = std::getenv("TZDIR")) oldTzdir_ = old;
    ::setenv("TZDIR", dir_.c_str(), 1);
  }
  void TearDown() override {
    if (oldTzdir_) ::setenv("TZDIR", oldTzdir_->c_str(), 1);
    else ::unsetenv("TZDIR");
    std::filesystem::remove_all(dir_);
  }

  // Writes the highest byte first, the order zone files use: 7200 becomes 00 00 1C 20.
  static void put32(std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
  }
  static void put64(std::string& out, std::int64_t v) {
    for (int shift = 56; shift >= 0; shift -= 8) out += static_cast<char>((static_cast<std::uint64_t>(v) >> shift) & 0xFF);
  }
  // Appends the 44 bytes that open each block: five of magic and version, 15 reserved and six
  // counts. The counts must agree with the data appended afterwards, because a reader finds each
  // section from them.
  static void header(std::string& out, std::uint32_t timecnt, std::uint32_t typecnt, std::uint32_t charcnt) {
    out += "TZif2";
    out += std::string(15, '\0');
    for (std::uint32_t count : {0u, 0u, 0u, timecnt, typecnt, charcnt}) put32(out, count);
  }
  // Version 2 file: +02:00 at first, +01:00 from `first`, +02:00 again from `second`.
  static std::string zoneFile(std::int64_t first, std::int64_t second) {
    std::string out;
    header(out, 0, 1, 4);  // a minimal 32-bit block, as slim files have
    put32(out, 7200);
    out += std::string("\0\0", 2);
    out += std::string("AAA\0", 4);
    header(out, 2, 2, 8);
    put64(out, first);
    put64(out, second);
    // One type index for each transition: `first` switches to type 1 (+01:00), `second` back to
    // type 0, which also holds before `first`.
    out += std::string("\1\0", 2);
    put32(out, 7200);
    out += std::string("\0\0", 2);
    put32(out, 3600);
    // Not daylight time, with its abbreviation at offset 4 of the text below, "BBB".
    out += std::string("\0\4", 2);
    out += std::string("AAA\0BBB\0", 8);
    // The footer rule covers times after the last transition; AAA-2 means +02:00, in agreement
    // with type 0.
    out += "\nAAA-2\n";
    return out;
  }
  void write(const std::string& name, const std::string& bytes) {
    // The temporary stream closes at the end of the statement, so the bytes are written out before
    // a test loads the zone.
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }

  std::filesystem::path dir_;
  std::optional<std::string> oldTzdir_;
};

TEST_F(ZoneDatabaseTest, ReadsTransitionsFromTheDatabase) {
  write("Test/Zone", zoneFile(1000000000, 2000000000));
  auto zone = TimeZone::named("Test/Zone");
  ASSERT_TRUE(zone);
  EXPECT_EQ(zone->name(), "Test/Zone");
  EXPECT_EQ(zone->offsetAt(999999999), 7200);
  // The new offset applies from the very second of the transition.
  EXPECT_EQ(zone->offsetAt(1000000000), 3600);
  EXPECT_EQ(zone->offsetAt(1999999999), 3600);
  EXPECT_EQ(zone->offsetAt(2000000000), 7200);
  EXPECT_EQ(zone->offsetAt(4000000000), 7200);
  EXPECT_EQ(dates::format(1000000000, dates::kDateTime, *zone), "2001-09-09 02:46:40");
  EXPECT_EQ(dates::format(999999999, dates::kDateTime, *zone), "2001-09-09 03:46:39");
  // 02:50 shows twice: before the change (+02:00) and after it (+01:00); the earlier wins.
  EXPECT_EQ(dates::parse("2001-09-09 02:50:00", dates::kDateTime, *zone), 999996600.0);
}

TEST_F(ZoneDatabaseTest, DamagedUnknownAndUnsafeNamesAnswerNothing) {
  std::string good = zoneFile(1000000000, 2000000000);
  // The whole file is 143 bytes, so 103 remain and the cut falls inside the first 64-bit
  // transition time: the header promises more than follows.
  write("Test/Cut", good.substr(0, good.size() - 40));
  write("Test/Junk", "not a zone file at all");
  EXPECT_EQ(TimeZone::named("Test/Cut"), std::nullopt);
  EXPECT_EQ(TimeZone::named("Test/Junk"), std::nullopt);
  EXPECT_EQ(TimeZone::named("Test/Missing"), std::nullopt);
  for (const char* unsafe : {"", "../Test/Zone", "/etc/localtime", "Test/../Test/Zone", "Test/", "Test//Zone"}) {
    EXPECT_EQ(TimeZone::named(unsafe), std::nullopt) << unsafe;
  }
}

TEST_F(ZoneDatabaseTest, ShanghaiAndUtcAnswerWithoutTheDatabase) {
  auto shanghai = TimeZone::named("Asia/Shanghai");  // TZDIR points at a folder without it
  ASSERT_TRUE(shanghai);
  EXPECT_EQ(shanghai->offsetAt(static_cast<std::int64_t>(kNewYear2026)), 8 * 3600);
  auto zulu = TimeZone::named("UTC");
  ASSERT_TRUE(zulu);
  EXPECT_EQ(zulu->offsetAt(0), 0);
}

TEST(TimeZoneDatabase, ShanghaiKeepsItsHistoricalDaylightTime) {
  // With TZDIR set, the lookup may go to another folder than the one tested for here, so the test
  // is skipped as well.
  if (!std::filesystem::exists("/usr/share/zoneinfo/Asia/Shanghai") || std::getenv("TZDIR")) {
    GTEST_SKIP() << "no zone database";
  }
  auto shanghai = TimeZone::named("Asia/Shanghai");
  ASSERT_TRUE(shanghai);
  // A fixed +08:00 would fail here; the nine hours have to come from the database's own record of
  // that summer.
  EXPECT_EQ(shanghai->offsetAt(584000000), 9 * 3600);  // July 1988
  EXPECT_EQ(shanghai->offsetAt(static_cast<std::int64_t>(kNewYear2026)), 8 * 3600);
}

}  // namespace
