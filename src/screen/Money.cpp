/*
 * Turns decimal text into cents with digit characters and integer arithmetic alone. parse() takes
 * the leading number, split() breaks it into sign, digits and point position, and parse() then
 * builds the cents and rounds by the next digit. of() turns a JSON value into text first and
 * follows the same path. Results beyond 64 bits are clamped to the nearer limit.
 */
#include "screen/Money.h"

#include "kit/foundation/Value.h"

#include <cstdio>
#include <cstdlib>
#include <limits>

namespace lz {

namespace {

constexpr std::int64_t kMaxCents = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMinCents = std::numeric_limits<std::int64_t>::min();

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The number's digits without the point, and where the point stands among them once the
// exponent is applied ("12.5e1": digits "125", point after 3).
struct Decimal {
  bool negative = false;
  std::string digits;
  long long point = 0;
};

Decimal split(std::string_view number) {
  Decimal decimal;
  std::size_t at = 0;
  if (at < number.size() && (number[at] == '+' || number[at] == '-')) decimal.negative = number[at++] == '-';
  for (; at < number.size() && isDigit(number[at]); ++at) decimal.digits += number[at];
  decimal.point = static_cast<long long>(decimal.digits.size());
  if (at < number.size() && number[at] == '.') {
    for (++at; at < number.size() && isDigit(number[at]); ++at) decimal.digits += number[at];
  }
  if (at < number.size() && (number[at] == 'e' || number[at] == 'E')) {
    // Exponents far beyond any amount only need to stay far beyond it.
    long long exponent = std::strtoll(std::string(number.substr(at + 1)).c_str(), nullptr, 10);
    // strtoll gives its largest value for a huge exponent, and adding that to point would
    // overflow. The clamp also bounds the loop in parse(): "0e999999" gets point 101 and takes 103
    // steps.
    if (exponent > 100) exponent = 100;
    if (exponent < -100) exponent = -100;
    decimal.point += exponent;
  }
  return decimal;
}

std::int64_t saturated(bool negative, bool overflow, std::int64_t magnitude) {
  if (overflow) return negative ? kMinCents : kMaxCents;
  // The magnitude is at most kMaxCents, so negating it cannot overflow.
  return negative ? -magnitude : magnitude;
}

}  // namespace

Money Money::parse(std::string_view text) {
  const std::string_view number = kit::value::leadingDecimal(text);
  if (number.empty()) return Money();
  const Decimal decimal = split(number);
  // Whole cents are the digits before the point plus two after it; the third decides the rounding.
  const long long centsEnd = decimal.point + 2;
  std::int64_t magnitude = 0;
  bool overflow = false;
  // Positions past the last digit count as 0: "10.5" has digits "105" and centsEnd 4, which gives
  // 1050. For "1.005" the digits are "1005" and centsEnd is 3, so the loop gives 100 and the "5"
  // at index 3 rounds it to 101.
  for (long long index = 0; index < centsEnd; ++index) {
    const int digit = index >= 0 && index < static_cast<long long>(decimal.digits.size())
                          ? decimal.digits[static_cast<std::size_t>(index)] - '0'
                          : 0;
    // Same test as magnitude * 10 + digit > kMaxCents, rearranged so that the test itself cannot
    // overflow.
    if (magnitude > (kMaxCents - digit) / 10) {
      overflow = true;
      break;
    }
    magnitude = magnitude * 10 + digit;
  }
  // centsEnd can be 0 or negative after a negative exponent. "5e-3" has centsEnd 0, so its first
  // digit rounds 0 up to 1 cent; below 0 the amount is too small to round up.
  const bool roundsUp = centsEnd >= 0 && centsEnd < static_cast<long long>(decimal.digits.size()) &&
                        decimal.digits[static_cast<std::size_t>(centsEnd)] >= '5';
  if (roundsUp && !overflow) {
    if (magnitude == kMaxCents) {
      overflow = true;
    } else {
      ++magnitude;
    }
  }
  // The sign comes in after rounding, so "-1.005" becomes -101.
  return Money(saturated(decimal.negative, overflow, magnitude));
}

Money Money::of(const kit::Json& value) {
  if (!value.is_string() && !value.is_number() && !value.is_boolean()) return Money();
  return parse(kit::value::description(value));
}

std::string Money::text() const {
  const bool negative = cents_ < 0;
  // The magnitude as unsigned, so the most negative amount has one too.
  const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(cents_) : static_cast<std::uint64_t>(cents_);
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%s%llu.%02llu", negative ? "-" : "",
                static_cast<unsigned long long>(magnitude / 100), static_cast<unsigned long long>(magnitude % 100));
  return buffer;
}

Money Money::operator+(Money other) const {
  std::int64_t sum = 0;
  // A sum overflows only when both amounts have the same sign, so one sign tells which limit was
  // passed.
  if (__builtin_add_overflow(cents_, other.cents_, &sum)) return Money(other.cents_ > 0 ? kMaxCents : kMinCents);
  return Money(sum);
}

Money Money::operator-(Money other) const {
  std::int64_t difference = 0;
  if (__builtin_sub_overflow(cents_, other.cents_, &difference)) {
    // Subtracting a negative amount can pass only the upper limit, a positive one only the lower.
    return Money(other.cents_ < 0 ? kMaxCents : kMinCents);
  }
  return Money(difference);
}

Money Money::operator*(std::int64_t quantity) const {
  std::int64_t product = 0;
  if (__builtin_mul_overflow(cents_, quantity, &product)) {
    // Unlike signs make a negative product, so the lower limit applies; a zero factor cannot
    // overflow.
    return Money((cents_ < 0) != (quantity < 0) ? kMinCents : kMaxCents);
  }
  return Money(product);
}

}  // namespace lz
