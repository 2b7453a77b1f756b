#include "SampleMoney.h"

#include "kit/foundation/Value.h"

#include <cstdlib>

namespace lz::test {

std::optional<long long> SampleMoney::parse(std::string_view text) {
  constexpr std::size_t kMostWholeDigits = 10;
  const std::size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  if (whole.empty() || whole.size() > kMostWholeDigits || fraction.size() > 2) return std::nullopt;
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
    cents += (c - '0') * scale;
    scale /= 10;
  }
  return cents;
}

std::string SampleMoney::text(long long cents) {
  const long long magnitude = std::llabs(cents);
  return kit::format("%s%lld.%02lld", cents < 0 ? "-" : "", magnitude / 100, magnitude % 100);
}

}  // namespace lz::test
