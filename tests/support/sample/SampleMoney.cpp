/*
 * Converts between decimal text and whole cents, and does sums that stop at the limits of long
 * long. No floating point is involved, so no cent is lost to rounding.
 */
#include "SampleMoney.h"

#include "kit/foundation/Value.h"

#include <cstdlib>
#include <limits>

namespace lz::test {

std::optional<long long> SampleMoney::parse(std::string_view text) {
  // Ten digits keep the cents far below the limit of long long, so the loops need no overflow
  // check.
  constexpr std::size_t kMostWholeDigits = 10;
  const std::size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  if (whole.empty() || whole.size() > kMostWholeDigits || fraction.size() > 2) return std::nullopt;
  // Refuses "12.", a point with nothing after it.
  if (point != std::string_view::npos && fraction.empty()) return std::nullopt;
  long long cents = 0;
  for (char c : whole) {
    if (c < '0' || c > '9') return std::nullopt;
    cents = cents * 10 + (c - '0');
  }
  cents *= 100;
  long long scale = 10;
  for (char c : fraction) {
    if (c < '0' || c > '9') return std::nullopt;
    // The first decimal counts tens of cents: "12.5" gives 1200 + 5 * 10 = 1250, and "12.05" gives
    // 1205.
    cents += (c - '0') * scale;
    scale /= 10;
  }
  return cents;
}

long long SampleMoney::add(long long a, long long b) {
  long long sum = 0;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  // A sum overflows only when both numbers have the same sign, so the sign of `b` tells which
  // limit was passed.
  return b > 0 ? std::numeric_limits<long long>::max() : std::numeric_limits<long long>::min();
}

long long SampleMoney::times(long long a, long long b) {
  long long product = 0;
  if (!__builtin_mul_overflow(a, b, &product)) return product;
  return (a < 0) == (b < 0) ? std::numeric_limits<long long>::max() : std::numeric_limits<long long>::min();
}

std::string SampleMoney::text(long long cents) {
  // Negated as unsigned, since the smallest long long has no positive counterpart.
  const unsigned long long magnitude =
      cents < 0 ? 0ULL - static_cast<unsigned long long>(cents) : static_cast<unsigned long long>(cents);
  return kit::format("%s%llu.%02llu", cents < 0 ? "-" : "", magnitude / 100, magnitude % 100);
}

}  // namespace lz::test
