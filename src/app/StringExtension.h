#pragma once
// Extensions of texts: measuring in the screen-scaled system font, and date texts.
// Dates are instants in seconds since 1970-01-01 UTC, as kit::Clock gives them.
#include <optional>
#include <string>

namespace lz::ext::string {

// The date as "yyyy-MM-dd HH:mm:ss" in the phone's time zone.
std::string stringFromDate(double date);
// The text read as "yyyy-MM-dd HH:mm:ss" in the phone's time zone; nothing when it does not fit.
std::optional<double> dateFromString(const std::string& text);
// The text read with `format` in "Asia/Shanghai", written as a date's standard description
// ("yyyy-MM-dd HH:mm:ss +0000", in UTC); the empty text when it does not fit.
std::string NSDateToString(const std::string& text, const std::string& format);

}  // namespace lz::ext::string
