#pragma once
// Extensions of texts: measuring in the screen-scaled system font, and date texts.
// Dates are instants in seconds since 1970-01-01 UTC, as kit::Clock gives them.
#include "kit/foundation/Geometry.h"
#include "kit/ui/Font.h"
#include "kit/ui/TextAttributes.h"

#include <optional>
#include <string>

namespace lz::ext::string {

// --- Measuring. The "screen-scaled" system font is fontSize x (main screen width / 375)
// points, so the same text takes more room on a wider phone.

// Height of the text wrapped within `width` in the screen-scaled font, at most 2000 points.
double heightForText(const std::string& text, double fontSize, double width);
// Single-line width of the text in the screen-scaled font.
double widthForString(const std::string& text, double fontSize);

// The size the text needs within `size` in `font`, the last visible line truncated.
kit::Size boundingRectWithSize(const std::string& text, kit::Size size, const kit::Font& font);
// The size of the whole text wrapped within the smaller of maxWidth and the width of its
// longest line (by characters) measured within `size`; no height limit.
kit::Size boundingRectWithSize(const std::string& text, kit::Size size, const kit::Font& font, double maxWidth);

// The size the text needs within `maxSize`, in `font` or in the attributes' font (the
// platform's 12-point default when they name none).
kit::Size zq_sizeWithfont(const std::string& text, const kit::Font& font, kit::Size maxSize);
kit::Size zq_sizeWithAttrs(const std::string& text, const kit::TextAttributes& attrs, kit::Size maxSize);

// --- Dates.

// The date as "yyyy-MM-dd HH:mm:ss" in the phone's time zone.
std::string stringFromDate(double date);
// The text read as "yyyy-MM-dd HH:mm:ss" in the phone's time zone; nothing when it does not fit.
std::optional<double> dateFromString(const std::string& text);
// The text read with `format` in "Asia/Shanghai", written as a date's standard description
// ("yyyy-MM-dd HH:mm:ss +0000", in UTC); the empty text when it does not fit.
std::string NSDateToString(const std::string& text, const std::string& format);

}  // namespace lz::ext::string
