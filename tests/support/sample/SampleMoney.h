#pragma once
// Sums of money as the sample server reads and writes them: whole cents inside, decimal text
// with two places outside ("1280.00"), the way the application server sends amounts.
#include <optional>
#include <string>
#include <string_view>

namespace lz::test {

class SampleMoney {
 public:
  // "12", "12.5" and "12.50" (no sign, at most two places, at most ten whole digits) in
  // cents; nothing for any other text.
  static std::optional<long long> parse(std::string_view text);
  // 1234 gives "12.34", -5 gives "-0.05".
  static std::string text(long long cents);
  // The share of `cents` given in per cent, rounded down to a cent.
  static long long percent(long long cents, long long perCent) { return times(cents, perCent) / 100; }
  // Sums and products that stop at the largest (or smallest) whole number rather than wrap.
  static long long add(long long a, long long b);
  static long long times(long long a, long long b);
};

}  // namespace lz::test
