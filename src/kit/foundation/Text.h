#pragma once
// Text helpers with the platform's semantics. Texts are UTF-8; lengths the screens count
// (field limits, cursor positions) are in UTF-16 units, as the platform counts them.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kit::text {

// Length in UTF-16 units: one per character, two for a character beyond the basic plane
// (most emoji). A byte that is not valid UTF-8 counts as one.
std::size_t utf16Length(std::string_view text);
// Whether `text` is well-formed UTF-8.
bool isValidUtf8(std::string_view text);
// `text` with every byte that is not part of well-formed UTF-8 replaced by U+FFFD, as a
// browser shows a page in another encoding; well-formed text comes back as it is.
std::string replacingInvalidUtf8(std::string text);
// `text` with every `byte` replaced by `replacement` (a NUL by U+FFFD, a line feed by a line
// separator); text without it comes back as it is.
std::string replacingByte(std::string text, char byte, std::string_view replacement);

// The first `characters` characters of `text` (the whole text when it is shorter), never
// cutting one apart. A byte that is not valid UTF-8 counts as one character.
std::string prefixCharacters(std::string_view text, std::size_t characters);

// Removes spaces and tabs (only those) from both ends.
std::string trim(std::string_view text);
// Empty or only spaces and tabs.
bool isBlank(std::string_view text);

// ASCII case folding; other bytes compare as they are. Answers <0, 0 or >0.
int compareCaseInsensitive(std::string_view a, std::string_view b);
bool equalsCaseInsensitive(std::string_view a, std::string_view b);
std::string toLowerAscii(std::string_view text);
std::string toUpperAscii(std::string_view text);
// A URL's scheme, lower-cased: what comes before its first ':'; empty without one.
std::string schemeOf(std::string_view url);
// Ordering in which runs of digits compare by their numeric value ("k9" < "k10");
// everything else compares byte by byte. Answers <0, 0 or >0.
int compareNumeric(std::string_view a, std::string_view b);

// Percent-encodes every UTF-8 byte except the unreserved characters A-Z a-z 0-9 - . _ ~
// (upper-case hex digits). Safe for any place in a URL or a form body.
std::string percentEncode(std::string_view text);
// The older, lenient escaping of texts "for a URL": keeps every character that may stand
// in a URL, i.e. A-Z a-z 0-9 and - _ . ! ~ * ' ( ) ; / ? : @ & = + $ , and escapes all
// else (space, '%', '#', quotes, brackets, control characters, every non-ASCII byte).
// The characters in `alsoEscape` are escaped too.
std::string percentEncodeLenient(std::string_view text, std::string_view alsoEscape = {});
// Decodes "%XX" sequences ('+' stays '+'). Answers nothing when a '%' is not followed by
// two hex digits or the result is not valid UTF-8, as the platform does.
std::optional<std::string> percentDecode(std::string_view text);

}  // namespace kit::text
