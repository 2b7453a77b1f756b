#pragma once
// Server values with the platform's reading rules. Replies carry numbers where texts are
// expected and the reverse; every reader goes through these.
#include "kit/foundation/Json.h"

#include <string>
#include <string_view>

namespace kit::value {

// Text: leading white space, optional sign, leading digits, else 0. Reals truncate toward
// zero; booleans 1/0; null, absent and other kinds 0.
long long integerValue(const Json& v);
// Text: leading decimal number, else 0. Numbers as they are; booleans 1/0; else 0.
double doubleValue(const Json& v);
// Text: true when it starts (after white space and an optional sign and zeros) with a
// non-zero digit or with "Y", "y", "T" or "t"; numbers true when non-zero; else false.
bool boolValue(const Json& v);
// The "%@" description: texts as they are; numbers in their shortest decimal form with no
// ".0" for integral values; booleans "1"/"0"; null or absent the empty text, never "(null)";
// arrays and objects their compact JSON.
std::string description(const Json& v);
// The leading decimal number of a text after white space, as the text readers take it:
// [sign] digits [. digits] [e [sign] digits], at least one digit; empty when there is none.
std::string_view leadingDecimal(std::string_view text);

}  // namespace kit::value

namespace kit {

// printf-style formatting into a std::string ("%ld", "%.2f", "%.f", "%@" is not supported:
// pass value::description(...) with "%s").
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace kit
