#pragma once
// An amount of money in whole cents, read exactly from the decimal text a reply gives (a
// number reads as its "%@" text): "10.5" is 1050 cents, "1.005" 101 (half away from zero past
// the second decimal), a text that is no number 0. Sums and products by whole quantities stay
// exact, and the amount shows in the "%.2f" form. No binary floating point touches a sum.
//
//   Money total;
//   for (const auto& line : lines) total += Money::of(line.price) * quantity;
//   label->setText("合计：￥" + total.text());
#include "kit/foundation/Json.h"

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace lz {

class Money {
 public:
  constexpr Money() = default;
  static constexpr Money cents(std::int64_t cents) { return Money(cents); }
  // A reply value: texts by their leading decimal number, numbers by their "%@" text,
  // booleans as 1 or 0; anything else is 0.
  static Money of(const kit::Json& value);
  // A text by its leading decimal number (white space first; "12abc" is 12.00, "abc" 0).
  static Money parse(std::string_view text);

  constexpr std::int64_t inCents() const { return cents_; }
  // "%.2f": "22.00", "-1.50", "0.30".
  std::string text() const;

  // Sums and products saturate at the limits of 64-bit cents instead of wrapping.
  Money operator+(Money other) const;
  Money operator-(Money other) const;
  Money operator*(std::int64_t quantity) const;
  Money& operator+=(Money other) { return *this = *this + other; }
  Money& operator-=(Money other) { return *this = *this - other; }
  constexpr auto operator<=>(const Money&) const = default;

 private:
  constexpr explicit Money(std::int64_t cents) : cents_(cents) {}
  std::int64_t cents_ = 0;
};

}  // namespace lz
