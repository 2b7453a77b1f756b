/*
 * Makes fonts as plain values and asks TextMeasure for their metrics on each call, caching nothing
 * in the font.
 */
#include "kit/ui/Font.h"

#include "kit/ui/TextMeasure.h"

#include <utility>

namespace kit {

namespace {
// Built on first use, so a font created during static initialisation elsewhere still finds a
// family.
std::string& configuredFamily() {
  static std::string family = "WenQuanYi Micro Hei";
  return family;
}
}  // namespace

Font::Font() : Font(systemFamily(), 17) {}

// A size of 0 or less becomes 17, for withSize too.
Font::Font(std::string family, double pointSize, FontWeight weight)
    : family_(std::move(family)), pointSize_(pointSize > 0 ? pointSize : 17), weight_(weight) {}

Font Font::systemFontOfSize(double pointSize, FontWeight weight) { return Font(systemFamily(), pointSize, weight); }

Font Font::boldSystemFontOfSize(double pointSize) { return Font(systemFamily(), pointSize, FontWeight::Bold); }

const std::string& Font::systemFamily() { return configuredFamily(); }

// Fonts already made hold their own copy of the family and keep the old one.
void Font::setSystemFamily(std::string family) { configuredFamily() = std::move(family); }

double Font::lineHeight() const { return TextMeasure::metrics(*this).lineHeight; }
double Font::ascender() const { return TextMeasure::metrics(*this).ascent; }
double Font::descender() const { return TextMeasure::metrics(*this).descent; }

}  // namespace kit
