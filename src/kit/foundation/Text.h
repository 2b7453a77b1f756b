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

// How the text library (Pango) reads a text's lines. It begins a paragraph after a line feed,
// a carriage return (a CR LF is one separator) and U+2029 PARAGRAPH SEPARATOR, and lays out
// each paragraph anew: a text of many paragraphs costs it a pass over the whole text for each.
// Within a paragraph it ends a line at U+2028 LINE SEPARATOR. (A vertical tab, a form feed and
// U+0085 end no line in its layouts, though its line-break analysis marks a break after them.)
//
// The bytes of the paragraph separator that begins at byte `at` (1 to 3), 0 where none does.
std::size_t paragraphSeparatorAt(std::string_view text, std::size_t at);
// The separators in `text` at which the text library ends a line: paragraph separators (a CR
// LF once) and line separators.
std::size_t lineEndCount(std::string_view text);
// `text` with each paragraph separator (a CR LF as one) made a line separator, so the text
// library lays it out as one paragraph whose lines end where they ended before. A text read in
// pieces passes `afterCarriageReturn` from one piece to the next: a CR that ends a piece and an
// LF that begins the next are one separator too.
std::string withLineSeparators(std::string_view text, bool* afterCarriageReturn = nullptr);
inline constexpr std::string_view kLineSeparator = " ";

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
