#pragma once
// Extensions of colours: a colour from a hexadecimal text such as "#2997EC" or "0x2997ec".
#include "kit/ui/Color.h"

#include <string>

namespace lz::ext::color {

// Opaque colour of the six hex digits after an optional "0X" and an optional "#" (case and
// surrounding white space ignored); the clear colour for any other form. A pair that is not
// all hex digits counts as far as it is ("1G" is 1, "GG" is 0).
kit::Color colorWithHexString(const std::string& text);
// The same parse with the given alpha.
kit::Color colorWithHexString(const std::string& text, double alpha);

}  // namespace lz::ext::color
