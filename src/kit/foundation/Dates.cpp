/*
 * Converts between instants and wall-clock text by way of a pattern split into tokens. format()
 * shifts the instant by the zone's offset, splits it into days and seconds of the day, and writes
 * each token from those fields. parse() runs the other way: it reads each token into Fields,
 * checks them, and lets the zone turn the wall time back into UTC. Both directions share the
 * tokenizer and a pair of day-count conversions that must stay exact inverses.
 */
#include "kit/foundation/Dates.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace kit::dates {

namespace {

constexpr std::int64_t kDay = 86400;

struct Token {
  char field = 0;     // 'y', 'M', 'd', 'H', 'm' or 's'; 0 for literal text
  int count = 0;      // letters in the field
  std::string text;   // the literal
};

bool isFieldLetter(char c) {
  return c == 'y' || c == 'M' || c == 'd' || c == 'H' || c == 'm' || c == 's';
}

std::vector<Token> tokenize(std::string_view pattern) {
  std::vector<Token> tokens;
  auto literal = [&](char c) {
    // Neighbouring literal characters, quoted or not, collect in one token. No token is ever an
    // empty literal, so parse() can tell from the next token alone whether two fields touch.
    if (tokens.empty() || tokens.back().field != 0) tokens.push_back({});
    tokens.back().text += c;
  };
  for (std::size_t at = 0; at < pattern.size();) {
    char c = pattern[at];
    if (isFieldLetter(c)) {
      // A run of one letter is one field: "yyyyMM" gives a 'y' of count 4 and an 'M' of count 2.
      int count = 0;
      while (at < pattern.size() && pattern[at] == c) ++at, ++count;
      tokens.push_back({c, count, {}});
    } else if (c == '\'') {
      if (at + 1 < pattern.size() && pattern[at + 1] == '\'') {
        literal('\'');
        at += 2;
        continue;
      }
      ++at;  // quoted text up to the closing quote, '' inside standing for a quote
      // Without a closing quote, the rest of the pattern is literal.
      while (at < pattern.size()) {
        if (pattern[at] == '\'' && at + 1 < pattern.size() && pattern[at + 1] == '\'') {
          literal('\'');
          at += 2;
        } else if (pattern[at] == '\'') {
          ++at;
          break;
        } else {
          literal(pattern[at++]);
        }
      }
    } else {
      literal(c);
      ++at;
    }
  }
  return tokens;
}

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar, and back.
std::int64_t daysFromCivil(std::int64_t y, int m, int d) {
  // Years are counted from March, so a leap day falls at the year's end and the month lengths
  // before it follow one formula. January and February belong to the year before.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  // Day of the March-based year, from 0: 1 January gives (153 * 10 + 2) / 5 + 0 = 306.
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era of 400 years has 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01.
  // For 1970-01-01, era 4 and doe 135080 give 584388 + 135080 - 719468 = 0.
  return era * 146097 + doe - 719468;
}

struct Civil {
  std::int64_t year;
  int month;
  int day;
};

Civil civilFromDays(std::int64_t z) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  // Takes out the leap days before dividing by 365, so the last day of a leap year does not spill
  // into the next. Day 0 has doe 135080: (135080 - 92 + 3 - 0) / 365 = 369, which is 1969 counted
  // from March.
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February return to the calendar year that daysFromCivil() took them from.
  return {yoe + era * 400 + (month <= 2), month, day};
}

bool isLeapYear(std::int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(std::int64_t y, int m) {
  static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // `m` must be 1 to 12, as it indexes the table; parse() gets here only after store() has checked
  // it.
  return m == 2 && isLeapYear(y) ? 29 : days[m - 1];
}

// Division in C++ rounds towards zero; this rounds down, so instants before 1970 fall on the right
// day: -1 / 86400 gives -1, not 0.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

std::string padded(std::int64_t value, int width) {
  // The width counts digits only, with the sign in front: -5 at width 4 is "-0005".
  std::string digits = std::to_string(value < 0 ? -value : value);
  if (static_cast<int>(digits.size()) < width) digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
  return value < 0 ? "-" + digits : digits;
}

struct Fields {
  std::int64_t year = 1970;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

std::string formatField(const Token& token, const Fields& f) {
  switch (token.field) {
    // The second remainder keeps a two-digit year positive for years below zero: -1 gives 99.
    case 'y': return token.count == 2 ? padded(((f.year % 100) + 100) % 100, 2) : padded(f.year, token.count);
    case 'M': return padded(f.month, std::min(token.count, 2));
    case 'd': return padded(f.day, std::min(token.count, 2));
    case 'H': return padded(f.hour, std::min(token.count, 2));
    case 'm': return padded(f.minute, std::min(token.count, 2));
    default: return padded(f.second, std::min(token.count, 2));
  }
}

// Reads the digits of one field at `at`: exactly `count` of them when the next token is a
// field too (the fields abut), else as many as the field may have.
std::optional<std::int64_t> readNumber(std::string_view text, std::size_t& at, const Token& token, bool abutting) {
  std::size_t most = token.field == 'y' ? (token.count == 2 ? 2 : 9) : 2;
  // Touching fields have no separator to stop at, so the letter count decides: "yyyyMMdd" splits
  // "20240229" into 2024, 02 and 29. Before a literal or the end, "dd" also accepts a single
  // digit.
  if (abutting) most = static_cast<std::size_t>(token.count);
  std::size_t start = at;
  std::int64_t value = 0;
  while (at < text.size() && at - start < most && text[at] >= '0' && text[at] <= '9') {
    value = value * 10 + (text[at] - '0');
    ++at;
  }
  if (at == start || (abutting && at - start != most)) return std::nullopt;
  return value;
}

bool store(Fields& f, char field, int count, std::int64_t value) {
  switch (field) {
    // A two-digit year always means 2000 to 2099. No lower bound is needed for the times below,
    // since readNumber() takes no sign.
    case 'y': f.year = count == 2 ? 2000 + value : value; return f.year >= 1;
    case 'M': f.month = static_cast<int>(value); return value >= 1 && value <= 12;
    case 'd': f.day = static_cast<int>(value); return value >= 1 && value <= 31;
    case 'H': f.hour = static_cast<int>(value); return value <= 23;
    case 'm': f.minute = static_cast<int>(value); return value <= 59;
    default: f.second = static_cast<int>(value); return value <= 59;
  }
}

}  // namespace

std::string format(double seconds, std::string_view pattern, const TimeZone& zone) {
  // About three million years either way; beyond that no calendar text makes sense.
  if (!std::isfinite(seconds) || std::fabs(seconds) > 1e14) return "";
  // Rounded down rather than cut off: -0.5 becomes -1, which in UTC is 23:59:59 on 1969-12-31, not
  // midnight of the next day.
  const auto instant = static_cast<std::int64_t>(std::floor(seconds));
  const std::int64_t wall = instant + zone.offsetAt(instant);
  const std::int64_t days = floorDiv(wall, kDay);
  const std::int64_t secondOfDay = wall - days * kDay;
  const Civil civil = civilFromDays(days);
  const Fields f{civil.year, civil.month, civil.day, static_cast<int>(secondOfDay / 3600),
                 static_cast<int>(secondOfDay / 60 % 60), static_cast<int>(secondOfDay % 60)};
  std::string out;
  for (const Token& token : tokenize(pattern)) out += token.field ? formatField(token, f) : token.text;
  return out;
}

std::optional<double> parse(std::string_view text, std::string_view pattern, const TimeZone& zone) {
  const std::vector<Token> tokens = tokenize(pattern);
  Fields f;
  std::size_t at = 0;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const Token& token = tokens[i];
    if (!token.field) {
      // `at` never passes the end of the text, so substr() cannot throw; a text that ends early
      // gives a shorter piece and fails the comparison.
      if (text.substr(at, token.text.size()) != token.text) return std::nullopt;
      at += token.text.size();
      continue;
    }
    const bool abutting = i + 1 < tokens.size() && tokens[i + 1].field != 0;
    auto value = readNumber(text, at, token, abutting);
    if (!value || !store(f, token.field, token.count, *value)) return std::nullopt;
  }
  // The day is checked against its month only now, because a pattern may put the day before the
  // month or year. Without a year the month is one of 1970, so "02-29" read with "MM-dd" is
  // refused. Leftover text fails too.
  if (at != text.size() || f.day > daysInMonth(f.year, f.month)) return std::nullopt;
  const std::int64_t wall = daysFromCivil(f.year, f.month, f.day) * kDay + f.hour * 3600 + f.minute * 60 + f.second;
  return static_cast<double>(zone.utcFromWall(wall));
}

}  // namespace kit::dates
