/*
 * Works on UTF-8 text byte by byte: counting, repairing, splitting into lines, comparing and
 * escaping for URLs. The functions that must know where a character ends step through
 * sequenceLength, which answers 0 for a malformed byte; the caller then refuses the text or moves
 * on by one byte. The line functions share paragraphSeparatorAt in the same way, moving on by the
 * length it answers. Comparison, trimming and escaping look at single bytes and treat only ASCII
 * letters, digits and blanks specially, so they do not depend on the C locale.
 */
#include "kit/foundation/Text.h"

#include <algorithm>
#include <cstdint>

namespace kit::text {

namespace {

// Length of the well-formed UTF-8 sequence at `at`, or 0 when the bytes there are not one
// (stray continuation byte, overlong form, surrogate, beyond U+10FFFF, cut short).
std::size_t sequenceLength(std::string_view s, std::size_t at, char32_t* codePoint = nullptr) {
  // Bytes are read as unsigned because char may be signed, and a negative lead would pass the `<
  // 0x80` test below as ASCII.
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  unsigned char lead = byte(at);
  std::size_t length;
  char32_t cp;
  char32_t minimum;
  if (lead < 0x80) {
    if (codePoint) *codePoint = lead;
    return 1;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, cp = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, cp = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, cp = lead & 0x07, minimum = 0x10000;
  } else {
    return 0;
  }
  // Checked before the loop so that it cannot read past the end of a sequence cut short.
  if (at + length > s.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    unsigned char next = byte(at + i);
    if ((next & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: E2 80 A9 starts as 0x2, becomes 0x80 and then 0x2029.
    cp = (cp << 6) | (next & 0x3F);
  }
  // `minimum` catches overlong forms: C0 80 decodes to 0, below the 0x80 that a two-byte sequence
  // must reach.
  if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  if (codePoint) *codePoint = cp;
  return length;
}

bool isSpaceOrTab(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isAlphaNumeric(char c) { return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char foldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

int sign(int n) { return (n > 0) - (n < 0); }

// `keep` decides for each byte; a refused one becomes '%' and its two halves as hex digits, so
// byte 0xE4 gives "%E4". A non-ASCII character therefore turns into one escape per byte.
template <class Keep>
std::string encode(std::string_view text, Keep keep) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (keep(c)) {
      out += c;
    } else {
      auto b = static_cast<unsigned char>(c);
      out += '%';
      out += hex[b >> 4];
      out += hex[b & 0x0F];
    }
  }
  return out;
}

// A run of digits without its leading zeros.
std::string_view significantDigits(std::string_view run) {
  // Stops before the last digit, so "007" gives "7" and "000" gives "0", not an empty run.
  std::size_t zeros = 0;
  while (zeros + 1 < run.size() && run[zeros] == '0') ++zeros;
  return run.substr(zeros);
}

std::string_view digitRun(std::string_view s, std::size_t at) {
  std::size_t end = at;
  while (end < s.size() && isDigit(s[end])) ++end;
  return s.substr(at, end - at);
}

}  // namespace

std::size_t utf16Length(std::string_view text) {
  std::size_t units = 0;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t length = sequenceLength(text, at);
    if (length == 0) {
      // Moving on by a single byte lets the count pick up again at the next well-formed character.
      ++units;
      ++at;
      continue;
    }
    // Four-byte sequences are exactly the characters from U+10000 up, which UTF-16 writes as a
    // surrogate pair.
    units += length == 4 ? 2 : 1;
    at += length;
  }
  return units;
}

bool isValidUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    std::size_t length = sequenceLength(text, at);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

std::string replacingInvalidUtf8(std::string text) {
  if (isValidUtf8(text)) return text;
  std::string out;
  // Only a first guess at the size: each replaced byte grows to three, and the string grows
  // further if many are.
  out.reserve(text.size() + text.size() / 2);
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = sequenceLength(text, at);
    if (length == 0) {
      out += "\xEF\xBF\xBD";
      ++at;
      continue;
    }
    out.append(text, at, length);
    at += length;
  }
  return out;
}

std::string replacingByte(std::string text, char byte, std::string_view replacement) {
  if (text.find(byte) == std::string::npos) return text;
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == byte) {
      out += replacement;
    } else {
      out += c;
    }
  }
  return out;
}

namespace {

constexpr std::string_view kParagraphSeparator = "\u2029";

// `at` must not be beyond the end of `text`, or compare throws; a rest shorter than `piece` simply
// does not match.
bool startsWith(std::string_view text, std::size_t at, std::string_view piece) {
  return text.compare(at, piece.size(), piece) == 0;
}

}  // namespace

std::size_t paragraphSeparatorAt(std::string_view text, std::size_t at) {
  if (at >= text.size()) return 0;
  if (text[at] == '\n') return 1;
  // A CR looks ahead for its LF, so the pair is taken as one separator of two bytes and not as two
  // separators.
  if (text[at] == '\r') return at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1;
  return startsWith(text, at, kParagraphSeparator) ? kParagraphSeparator.size() : 0;
}

std::size_t lineEndCount(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t length = paragraphSeparatorAt(text, at);
    if (length == 0 && startsWith(text, at, kLineSeparator)) length = kLineSeparator.size();
    count += length > 0 ? 1 : 0;
    // Steps at least one byte where nothing matches, or the loop would never end. Landing inside a
    // character is harmless, since no separator begins with a continuation byte.
    at += std::max<std::size_t>(length, 1);
  }
  return count;
}

std::string withLineSeparators(std::string_view text, bool* afterCarriageReturn) {
  // Without a flag from the caller the text is taken as a whole, and an LF at its start is a
  // separator of its own. An empty piece hands the flag on unchanged.
  bool afterCr = afterCarriageReturn && *afterCarriageReturn;
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    if (afterCr && text[at] == '\n') {  // the end of a CR LF whose CR ended the piece before
      afterCr = false;
      ++at;
      continue;
    }
    const std::size_t length = paragraphSeparatorAt(text, at);
    // Inside a piece a CR LF has length 2, so the flag matters only for a CR at the very end. The
    // pieces "a\r" and "\nb" thus give one separator, written with the first piece.
    afterCr = length == 1 && text[at] == '\r';
    if (length > 0) {
      out += kLineSeparator;
      at += length;
    } else {
      out += text[at++];
    }
  }
  if (afterCarriageReturn) *afterCarriageReturn = afterCr;
  return out;
}

// Characters here are code points, so an emoji built from several of them can still be divided
// between them.
std::string prefixCharacters(std::string_view text, std::size_t characters) {
  std::size_t at = 0;
  for (std::size_t taken = 0; taken < characters && at < text.size(); ++taken) {
    const std::size_t length = sequenceLength(text, at);
    at += length == 0 ? 1 : length;
  }
  return std::string(text.substr(0, at));
}

std::string trim(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && isSpaceOrTab(text[begin])) ++begin;
  while (end > begin && isSpaceOrTab(text[end - 1])) --end;
  return std::string(text.substr(begin, end - begin));
}

bool isBlank(std::string_view text) { return std::all_of(text.begin(), text.end(), isSpaceOrTab); }

int compareCaseInsensitive(std::string_view a, std::string_view b) {
  std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    // Compared as unsigned, so bytes from 0x80 up sort after ASCII whatever the sign of char.
    auto x = static_cast<unsigned char>(foldAscii(a[i]));
    auto y = static_cast<unsigned char>(foldAscii(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

bool equalsCaseInsensitive(std::string_view a, std::string_view b) {
  return a.size() == b.size() && compareCaseInsensitive(a, b) == 0;
}

std::string toLowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = foldAscii(c);
  return out;
}

// The part before the colon is not checked for being a valid scheme: "/a:b" answers "/a".
std::string schemeOf(std::string_view url) {
  const std::size_t colon = url.find(':');
  return colon == std::string_view::npos ? std::string() : toLowerAscii(url.substr(0, colon));
}

std::string toUpperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

// Walks both texts with an index each, because equal numbers may have runs of different length:
// "a01" and "a1" compare equal. Callers that need a strict order of distinct texts must break such
// ties themselves.
int compareNumeric(std::string_view a, std::string_view b) {
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() && j < b.size()) {
    if (isDigit(a[i]) && isDigit(b[j])) {
      std::string_view runA = digitRun(a, i);
      std::string_view runB = digitRun(b, j);
      std::string_view x = significantDigits(runA);
      std::string_view y = significantDigits(runB);
      // Without leading zeros the longer run is the larger number, and equal lengths compare digit
      // by digit. "k9" against "k10" gives sizes 1 and 2, hence -1. Nothing is converted to an
      // integer, so long runs cannot overflow.
      if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
      if (int c = x.compare(y); c != 0) return sign(c);
      i += runA.size();
      j += runB.size();
      continue;
    }
    auto x = static_cast<unsigned char>(a[i]);
    auto y = static_cast<unsigned char>(b[j]);
    if (x != y) return x < y ? -1 : 1;
    ++i;
    ++j;
  }
  bool aLeft = i < a.size();
  bool bLeft = j < b.size();
  // One text has run out, and the one with something left sorts after: "k" against "k1" gives 0 -
  // 1 = -1.
  return static_cast<int>(aLeft) - static_cast<int>(bLeft);
}

std::string percentEncode(std::string_view text) {
  return encode(text, [](char c) { return isAlphaNumeric(c) || c == '-' || c == '.' || c == '_' || c == '~'; });
}

std::string percentEncodeLenient(std::string_view text, std::string_view alsoEscape) {
  static constexpr std::string_view kept = "-_.!~*'();/?:@&=+$,";
  return encode(text, [alsoEscape](char c) {
    // Asked first, so it wins over the kept characters, and over letters and digits too.
    if (alsoEscape.find(c) != std::string_view::npos) return false;
    return isAlphaNumeric(c) || kept.find(c) != std::string_view::npos;
  });
}

std::optional<std::string> percentDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] != '%') {
      out += text[at];
      continue;
    }
    // Both digits must lie inside the text: "%41" has size 3 and passes with `at` 0, while "%4" is
    // refused.
    if (at + 2 >= text.size()) return std::nullopt;
    int high = hexValue(text[at + 1]);
    int low = hexValue(text[at + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    // For "%41" this is 4 * 16 + 1 = 65, the letter 'A'.
    out += static_cast<char>(high * 16 + low);
    at += 2;
  }
  // Checked on the whole result, because the bytes of one character may come from several escapes.
  if (!isValidUtf8(out)) return std::nullopt;
  return out;
}

}  // namespace kit::text
