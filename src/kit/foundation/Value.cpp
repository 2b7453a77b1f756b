/*
 * Turns a JSON value of whatever kind into an integer, a real, a truth value or a text, and does
 * printf-style formatting. Each public reader switches on the kind the value holds and hands
 * texts, and reals where they need it, to the helpers of the unnamed namespace; kinds without a
 * rule end in a default of 0, false or the empty text. The helpers that read text skip white
 * space, then take a prefix and ignore what follows it. The only state kept between calls is one
 * "C" locale, made on first use.
 */
#include "kit/foundation/Value.h"

#include <locale.h>

#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string_view>

namespace kit::value {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t skipSpace(std::string_view s, std::size_t at = 0) {
  while (at < s.size() && isSpace(s[at])) ++at;
  return at;
}

long long clampToInteger(double d) {
  if (std::isnan(d)) return 0;
  // 2^63 is exactly representable; anything at or beyond it saturates.
  constexpr double limit = 9223372036854775808.0;
  // The range is checked before the cast, since casting a double outside it is undefined. -2^63
  // itself fits, hence >= at the top but < at the bottom.
  if (d >= limit) return std::numeric_limits<long long>::max();
  if (d < -limit) return std::numeric_limits<long long>::min();
  return static_cast<long long>(d);  // truncates toward zero
}

long long integerFromText(std::string_view s) {
  std::size_t at = skipSpace(s);
  bool negative = false;
  if (at < s.size() && (s[at] == '+' || s[at] == '-')) negative = s[at++] == '-';
  // Accumulate negatively so that the minimum value is reachable; saturate on overflow.
  constexpr long long min = std::numeric_limits<long long>::min();
  long long acc = 0;
  bool overflow = false;
  for (; at < s.size() && isDigit(s[at]); ++at) {
    int digit = s[at] - '0';
    // Tested before multiplying, as signed overflow is undefined. With acc at -922337203685477580,
    // the digit 8 gives a bound of -922337203685477580 and passes, reaching the minimum exactly;
    // the digit 9 gives -922337203685477579 and overflows.
    if (acc < (min + digit) / 10) {
      overflow = true;
      continue;
    }
    acc = acc * 10 - digit;
  }
  if (overflow) return negative ? min : std::numeric_limits<long long>::max();
  if (negative) return acc;
  // The minimum has no positive counterpart: "9223372036854775808" leaves acc at it, and negating
  // it would overflow, so it saturates.
  return acc == min ? std::numeric_limits<long long>::max() : -acc;
}

// The leading decimal number of `s` after white space: [sign] digits [. digits] [e [sign] digits],
// with at least one digit in the mantissa. Answers its length from `start`, 0 when there is none.
std::size_t decimalPrefixLength(std::string_view s, std::size_t start) {
  std::size_t at = start;
  if (at < s.size() && (s[at] == '+' || s[at] == '-')) ++at;
  std::size_t digits = 0;
  while (at < s.size() && isDigit(s[at])) ++at, ++digits;
  if (at < s.size() && s[at] == '.') {
    ++at;
    while (at < s.size() && isDigit(s[at])) ++at, ++digits;
  }
  // ".5" and "5." both pass, while "." and "-" hold no number.
  if (digits == 0) return 0;
  if (at < s.size() && (s[at] == 'e' || s[at] == 'E')) {
    std::size_t exp = at + 1;
    if (exp < s.size() && (s[exp] == '+' || s[exp] == '-')) ++exp;
    // An exponent counts only with a digit behind it: for "1e+x" the number ends after "1".
    if (exp < s.size() && isDigit(s[exp])) {
      while (exp < s.size() && isDigit(s[exp])) ++exp;
      at = exp;
    }
  }
  return at - start;
}

double doubleFromText(std::string_view s) {
  std::size_t start = skipSpace(s);
  std::size_t length = decimalPrefixLength(s, start);
  if (length == 0) return 0;
  // strtod in the "C" locale, whatever the process locale: the decimal point is always '.'.
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  // strtod_l needs a terminated string, which a view need not be. Cutting at the prefix also keeps
  // out forms strtod would take by itself: "0x10" reads as 0.
  std::string number(s.substr(start, length));
  return strtod_l(number.c_str(), nullptr, cLocale);
}

bool boolFromText(std::string_view s) {
  std::size_t at = skipSpace(s);
  if (at < s.size() && (s[at] == '+' || s[at] == '-')) ++at;
  while (at < s.size() && s[at] == '0') ++at;
  // Only the first character past the zeros decides, so the text "0.5" is false, though boolValue
  // finds the number 0.5 true.
  if (at >= s.size()) return false;
  char c = s[at];
  return (c >= '1' && c <= '9') || c == 'Y' || c == 'y' || c == 'T' || c == 't';
}

std::string shortestDecimal(double d) {
  if (std::isnan(d)) return "nan";
  if (std::isinf(d)) return d > 0 ? "inf" : "-inf";
  // The shortest digits that read back as the same double; written out in full like "%g"
  // would for exponents from -4 up to 16 (so 0.0001 and 1000000 stay plain), else as
  // "1e+20".
  char buffer[64];
  auto scientific = std::to_chars(buffer, buffer + sizeof buffer, d, std::chars_format::scientific);
  std::string_view text(buffer, static_cast<std::size_t>(scientific.ptr - buffer));
  std::string_view exponentText = text.substr(text.find('e') + 1);
  // from_chars takes no leading '+': left in place, it would keep exponent at 0, and 1e20 would be
  // written out in full.
  if (!exponentText.empty() && exponentText.front() == '+') exponentText.remove_prefix(1);
  int exponent = 0;
  std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
  if (exponent < -4 || exponent > 16) return std::string(text);
  // Overwrites the buffer that text looks into, so text must not be used after this.
  auto fixed = std::to_chars(buffer, buffer + sizeof buffer, d, std::chars_format::fixed);
  return std::string(buffer, fixed.ptr);
}

}  // namespace

long long integerValue(const Json& v) {
  switch (v.type()) {
    case Json::value_t::string: return integerFromText(v.get_ref<const std::string&>());
    case Json::value_t::number_integer: return v.get<long long>();
    case Json::value_t::number_unsigned: {
      auto u = v.get<unsigned long long>();
      constexpr auto max = static_cast<unsigned long long>(std::numeric_limits<long long>::max());
      return u > max ? std::numeric_limits<long long>::max() : static_cast<long long>(u);
    }
    case Json::value_t::number_float: return clampToInteger(v.get<double>());
    case Json::value_t::boolean: return v.get<bool>() ? 1 : 0;
    default: return 0;
  }
}

std::string_view leadingDecimal(std::string_view text) {
  const std::size_t start = skipSpace(text);
  // The answer looks into the caller's text and is valid only as long as that is.
  return text.substr(start, decimalPrefixLength(text, start));
}

double doubleValue(const Json& v) {
  switch (v.type()) {
    case Json::value_t::string: return doubleFromText(v.get_ref<const std::string&>());
    case Json::value_t::number_integer: return static_cast<double>(v.get<long long>());
    case Json::value_t::number_unsigned: return static_cast<double>(v.get<unsigned long long>());
    case Json::value_t::number_float: return v.get<double>();
    case Json::value_t::boolean: return v.get<bool>() ? 1 : 0;
    default: return 0;
  }
}

bool boolValue(const Json& v) {
  switch (v.type()) {
    case Json::value_t::string: return boolFromText(v.get_ref<const std::string&>());
    case Json::value_t::number_integer: return v.get<long long>() != 0;
    case Json::value_t::number_unsigned: return v.get<unsigned long long>() != 0;
    // NaN differs from 0 and so is true here, while integerValue makes it 0.
    case Json::value_t::number_float: return v.get<double>() != 0;
    case Json::value_t::boolean: return v.get<bool>();
    default: return false;
  }
}

std::string description(const Json& v) {
  switch (v.type()) {
    case Json::value_t::string: return v.get<std::string>();
    case Json::value_t::number_integer: return std::to_string(v.get<long long>());
    case Json::value_t::number_unsigned: return std::to_string(v.get<unsigned long long>());
    case Json::value_t::number_float: return shortestDecimal(v.get<double>());
    case Json::value_t::boolean: return v.get<bool>() ? "1" : "0";
    case Json::value_t::array:
    case Json::value_t::object:
      // Replace rather than throw on text that is not UTF-8.
      return v.dump(-1, ' ', false, Json::error_handler_t::replace);
    default: return "";
  }
}

}  // namespace kit::value

namespace kit {

std::string format(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  va_list again;
  // The measuring pass uses up args, so the writing pass needs a copy taken before it.
  va_copy(again, args);
  int length = std::vsnprintf(nullptr, 0, fmt, args);
  va_end(args);
  std::string text;
  // A negative length means the formatting failed; the text then stays empty.
  if (length > 0) {
    text.resize(static_cast<std::size_t>(length));
    std::vsnprintf(text.data(), text.size() + 1, fmt, again);
  }
  va_end(again);
  return text;
}

}  // namespace kit
