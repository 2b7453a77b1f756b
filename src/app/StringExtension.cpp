/*
 * Measures texts for layout and converts date texts, keeping no state between calls. The measuring
 * functions differ in where the font comes from: some take a size in points and scale it by the
 * main screen's width, the others take a finished font or attributes. The date functions pass the
 * work to kit::dates, and a text that cannot be read comes back as an empty result.
 */
#include "app/StringExtension.h"

#include "kit/foundation/Dates.h"
#include "kit/foundation/Text.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TextMeasure.h"

#include <vector>

namespace lz::ext::string {

namespace {

constexpr double kDesignWidth = 375;
constexpr double kMaxTextHeight = 2000;

// On a screen 414 points wide, a fontSize of 16 becomes 16 * 414 / 375 = 17.664 points.
kit::Font screenScaledFont(double fontSize) {
  return kit::Font::systemFontOfSize(fontSize * kit::Screen::mainScreen().bounds().width() / kDesignWidth);
}

// Splits at each '\n' and keeps empty pieces: "a\n" gives "a" and "", and an empty text gives one
// empty line, so the result is never empty.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::size_t start = 0;
  while (true) {
    std::size_t at = text.find('\n', start);
    result.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return result;
    start = at + 1;
  }
}

}  // namespace

double heightForText(const std::string& text, double fontSize, double width) {
  return kit::TextMeasure::boundingRect(text, screenScaledFont(fontSize), {width, kMaxTextHeight}).height();
}

double widthForString(const std::string& text, double fontSize) {
  return kit::TextMeasure::size(text, screenScaledFont(fontSize)).width;
}

kit::Size boundingRectWithSize(const std::string& text, kit::Size size, const kit::Font& font) {
  return kit::TextMeasure::boundingRect(text, font, size, 0, kit::LineBreakMode::TruncatingTail).size;
}

// The first pass picks the line with the most UTF-16 units, the earliest on a tie, and its capped
// width becomes the wrapping width of the second pass over the whole text.
kit::Size boundingRectWithSize(const std::string& text, kit::Size size, const kit::Font& font, double maxWidth) {
  std::string longest;
  for (const auto& line : lines(text)) {
    if (kit::text::utf16Length(line) > kit::text::utf16Length(longest)) longest = line;
  }
  double width = std::min(boundingRectWithSize(longest, size, font).width, maxWidth);
  return kit::TextMeasure::boundingRect(text, font, {width, kit::TextMeasure::kUnbounded}).size;
}

kit::Size zq_sizeWithfont(const std::string& text, const kit::Font& font, kit::Size maxSize) {
  return kit::TextMeasure::boundingRect(text, font, maxSize).size;
}

kit::Size zq_sizeWithAttrs(const std::string& text, const kit::TextAttributes& attrs, kit::Size maxSize) {
  return zq_sizeWithfont(text, attrs.font.value_or(kit::Font::systemFontOfSize(12)), maxSize);
}

std::string stringFromDate(double date) { return kit::dates::formatDateTime(date); }

std::optional<double> dateFromString(const std::string& text) { return kit::dates::parseDateTime(text); }

std::string NSDateToString(const std::string& text, const std::string& format) {
  auto date = kit::dates::parseShanghai(text, format);
  if (!date) return "";
  // The fixed zero offset is what makes the literal suffix true: "2020-01-01 08:00:00" read in
  // Shanghai is written as "2020-01-01 00:00:00 +0000".
  return kit::dates::format(*date, kit::dates::kDateTime, kit::TimeZone::fixed(0)) + " +0000";
}

}  // namespace lz::ext::string
