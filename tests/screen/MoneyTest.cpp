/*
 * Pins how Money reads JSON values as decimal text, rounds them to whole cents held in 64 bits,
 * and adds, multiplies and prints from those cents.
 */
#include "screen/Money.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace lz {
namespace {

TEST(MoneyTest, AmountsReadExactlyFromTheirDecimalText) {
  struct Case {
    kit::Json value;
    const char* shown;
  };
  // Objects, arrays, null and text without a leading number read as zero, while true reads as 1.
  // -0.004 rounds to zero cents and then shows no minus sign.
  const Case cases[] = {
      {"10.5", "10.50"},
      {10.5, "10.50"},
      {"1.005", "1.01"},     // half away from zero past the second decimal, read from the text
      {1.005, "1.01"},       // a number reads as its "%@" text, not as its binary value
      {"1.00499", "1.00"},
      {"-1.005", "-1.01"},
      {"-0.004", "0.00"},
      {"  12.3元", "12.30"},  // the leading number after white space
      {"1e2", "100.00"},
      {"2.5E-1", "0.25"},
      {"abc", "0.00"},
      {"", "0.00"},
      {nullptr, "0.00"},
      {kit::Json::object(), "0.00"},
      {kit::Json::array({1}), "0.00"},
      {true, "1.00"},
      {1234, "1234.00"},
      {"99999999999999999999999", "92233720368547758.07"},  // saturates instead of wrapping
      {"-1e40", "-92233720368547758.08"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value.dump());
    EXPECT_EQ(Money::of(c.value).text(), c.shown);
  }
}

TEST(MoneyTest, SumsAndProductsStayInWholeCents) {
  // In cents: 1050 * 2 + 25 * 4 = 2200.
  EXPECT_EQ((Money::of("10.5") * 2 + Money::of("0.25") * 4).text(), "22.00");
  EXPECT_EQ((Money::of(0.1) + Money::of(0.2)).text(), "0.30");
  EXPECT_EQ((Money::of("10.5") * 2 + Money::of(2) * 3 + Money::of("0.25") * 4).text(), "28.00");
  EXPECT_EQ((Money::of("12") + Money::of(8)).text(), "20.00");
  EXPECT_EQ((Money::of("100") + Money::of("20")).text(), "120.00");
  EXPECT_EQ((Money::of("5") - Money::of("7.5")).text(), "-2.50");
  EXPECT_EQ((Money::of("abc") * 3 + Money::of("1.2")).text(), "1.20");
  EXPECT_EQ((Money::of("-3.5") * -2).text(), "7.00");

  Money total;
  // Ten additions of 0.1 in binary floating point end just below 1; ten times 10 cents is exactly
  // 100.
  for (int step = 0; step < 10; ++step) total += Money::of("0.1");
  EXPECT_EQ(total, Money::cents(100));
  EXPECT_EQ(total.inCents(), 100);
}

TEST(MoneyTest, OverflowSaturates) {
  const Money most = Money::cents(std::numeric_limits<std::int64_t>::max());
  const Money least = Money::cents(std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(most + Money::cents(1), most);
  EXPECT_EQ(least - Money::cents(1), least);
  EXPECT_EQ(most * 2, most);
  // The sign of the true product picks the limit, so a large positive amount times -2 lands on the
  // minimum.
  EXPECT_EQ(most * -2, least);
  // The minimum has no positive counterpart in 64 bits, so the text cannot be made by simply
  // negating the amount.
  EXPECT_EQ(least.text(), "-92233720368547758.08");
}

}  // namespace
}  // namespace lz
