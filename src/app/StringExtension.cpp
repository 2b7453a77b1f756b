#include "app/StringExtension.h"

#include "kit/foundation/Dates.h"

namespace lz::ext::string {

std::string stringFromDate(double date) { return kit::dates::formatDateTime(date); }

std::optional<double> dateFromString(const std::string& text) { return kit::dates::parseDateTime(text); }

std::string NSDateToString(const std::string& text, const std::string& format) {
  auto date = kit::dates::parseShanghai(text, format);
  if (!date) return "";
  return kit::dates::format(*date, kit::dates::kDateTime, kit::TimeZone::fixed(0)) + " +0000";
}

}  // namespace lz::ext::string
