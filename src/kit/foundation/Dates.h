#pragma once
// Dates written and read as wall-clock texts. Instants are seconds since 1970-01-01 UTC as a
// double, like kit::Clock::now().
//
// Patterns use the platform's letters: y (year; "yy" two digits), M (month), d (day),
// H (hour 0-23), m (minute), s (second); a doubled letter pads to two digits. Text inside
// single quotes ('' for a quote) and every other character stand for themselves.
#include "kit/foundation/TimeZone.h"

#include <optional>
#include <string>
#include <string_view>

namespace kit::dates {

inline constexpr std::string_view kDateTime = "yyyy-MM-dd HH:mm:ss";
inline constexpr std::string_view kDate = "yyyy-MM-dd";
inline constexpr std::string_view kYearMonth = "yyyy-MM";

// `seconds` written with `pattern` as the zone's clocks show it (fractions dropped).
// A non-finite or absurd instant gives the empty text.
std::string format(double seconds, std::string_view pattern, const TimeZone& zone = TimeZone::local());
// The instant the whole of `text` names in `zone`, or nothing when it does not fit the
// pattern or names no real date (month 13, 30 February, 24:00). Fields the pattern does not
// have take the start: month 1, day 1, 00:00:00; a pattern without a year reads 1970.
std::optional<double> parse(std::string_view text, std::string_view pattern,
                            const TimeZone& zone = TimeZone::local());

// The common forms, in the phone's zone and in "Asia/Shanghai".
inline std::string formatDateTime(double seconds) { return format(seconds, kDateTime); }
inline std::optional<double> parseDateTime(std::string_view text) { return parse(text, kDateTime); }
inline std::string formatShanghai(double seconds, std::string_view pattern) {
  return format(seconds, pattern, TimeZone::shanghai());
}
inline std::optional<double> parseShanghai(std::string_view text, std::string_view pattern) {
  return parse(text, pattern, TimeZone::shanghai());
}

}  // namespace kit::dates
