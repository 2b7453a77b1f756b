/*
 * A collection of independent helpers for checking and converting texts, making digests and ids,
 * and cutting thumbnails. The blank-text checks all end in isBlankText, which walks the text
 * through decodeUtf8, and the isNull pair builds on them. replaceUnicode is a chain: it rewrites
 * the text as the body of a quoted string, reads that into UTF-16 units, and joins the units into
 * UTF-8. Input that does not fit yields false, an empty optional or nullptr. Nothing is kept
 * between calls but fixed patterns and tables, so no order of calls is needed.
 */
#include "app/ObjectHelper.h"

#include "kit/foundation/Text.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <regex>
#include <string_view>

namespace lz {

namespace {

// Decodes one UTF-8 code point at `i`, advancing it; malformed bytes read as U+FFFD.
char32_t decodeUtf8(std::string_view s, std::size_t& i) {
  // `i` must be inside the text. Every path moves it on by at least one byte, which the callers'
  // loops rely on to end.
  auto byte = static_cast<unsigned char>(s[i]);
  int extra = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : byte >= 0xC0 ? 1 : 0;
  if (byte >= 0x80 && byte < 0xC0) {
    ++i;
    return 0xFFFD;
  }
  // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for one, two or three further
  // bytes. E4 BD A0 starts with 4, becomes 0x13D, then 0x4F60.
  char32_t cp = extra == 0 ? byte : byte & (0x3F >> extra);
  ++i;
  for (int k = 0; k < extra; ++k, ++i) {
    // `i` stays on the byte that broke the sequence, so that byte is decoded afresh next time and
    // no good character after it is lost.
    if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
  }
  return cp;
}

void appendUtf8(std::string& out, char32_t cp) {
  // UTF-8 has no form for a lone surrogate, so it becomes the replacement character;
  // utf16UnitsToUtf8 relies on this for halves without a partner.
  if (cp >= 0xD800 && cp <= 0xDFFF) cp = 0xFFFD;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// The platform's white-space set: tab and the space separators, no line breaks.
bool isWhiteSpace(char32_t cp) {
  return cp == U'\t' || cp == U' ' || cp == 0xA0 || cp == 0x1680 || (cp >= 0x2000 && cp <= 0x200A) ||
         cp == 0x202F || cp == 0x205F || cp == 0x3000;
}

// Empty text counts as blank. A line break does not, and neither does a malformed byte, which
// decodes to U+FFFD.
bool isBlankText(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    if (!isWhiteSpace(decodeUtf8(text, i))) return false;
  }
  return true;
}

// Empty pieces are kept: "a&&b" gives "a", "" and "b", and an empty text gives one empty piece, so
// the result has at least one element.
std::vector<std::string> split(std::string_view text, char separator) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  while (true) {
    std::size_t at = text.find(separator, start);
    pieces.emplace_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return pieces;
    start = at + 1;
  }
}

void replaceAll(std::string& text, std::string_view from, std::string_view to) {
  // The search goes on behind the inserted text. Without that, turning a quote into a backslash
  // and a quote would find its own output again and never end. `from` must not be empty, since an
  // empty text is found everywhere.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Each element holds one 16-bit unit, though the string's elements are wider, because escapes name
// units and not characters. U+1F600 becomes D83D and DE00, the same two units that a pair of
// escapes would give.
void appendUnit(std::u32string& units, char32_t cp) {
  if (cp >= 0x10000) {
    units.push_back(0xD800 + ((cp - 0x10000) >> 10));
    units.push_back(0xDC00 + ((cp - 0x10000) & 0x3FF));
  } else {
    units.push_back(cp);
  }
}

// Reads the body of a quoted property-list string (after the opening quote) into UTF-16
// units; answers where the closing quote is, or npos when there is none.
std::size_t readQuotedBody(std::string_view s, std::u32string& units) {
  std::size_t i = 0;
  while (i < s.size()) {
    char c = s[i];
    if (c == '"') return i;
    if (c != '\\') {
      appendUnit(units, decodeUtf8(s, i));
      continue;
    }
    // A backslash at the very end escapes nothing, so the text has no closing quote.
    if (++i >= s.size()) return std::string_view::npos;
    char e = s[i++];
    // Up to three octal digits, cut to a byte: \101 is 65, and \777, which is 511, becomes 255.
    if (e >= '0' && e <= '7') {
      unsigned value = e - '0';
      for (int k = 0; k < 2 && i < s.size() && s[i] >= '0' && s[i] <= '7'; ++k) value = value * 8 + (s[i++] - '0');
      units.push_back(value & 0xFF);
    } else if (e == 'U') {
      // Up to four hex digits; fewer are taken as they are, and none gives 0. Reading stops after
      // four, so a digit that follows stays ordinary text.
      unsigned value = 0;
      for (int k = 0; k < 4 && i < s.size() && hexDigit(s[i]) >= 0; ++k) value = value * 16 + hexDigit(s[i++]);
      units.push_back(value);
    } else if (static_cast<unsigned char>(e) >= 0x80) {
      --i;  // an escaped non-ASCII character stands for itself
      appendUnit(units, decodeUtf8(s, i));
    } else {
      // Characters outside this table stand for themselves, which is how an escaped quote or
      // backslash gets into the result.
      static constexpr std::array<std::pair<char, char32_t>, 7> kControls{
          {{'a', 7}, {'b', 8}, {'f', 12}, {'n', 10}, {'r', 13}, {'t', 9}, {'v', 11}}};
      auto it = std::find_if(kControls.begin(), kControls.end(), [e](const auto& p) { return p.first == e; });
      units.push_back(it != kControls.end() ? it->second : static_cast<unsigned char>(e));
    }
  }
  return std::string_view::npos;
}

std::string utf16UnitsToUtf8(const std::u32string& units) {
  std::string out;
  for (std::size_t i = 0; i < units.size(); ++i) {
    char32_t u = units[i];
    // A high half directly followed by a low half is one character, and both units are used up. It
    // is looked for here, after all reading, so two escapes in a row can form a pair.
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
      appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00));
      ++i;
    } else {
      appendUtf8(out, u);
    }
  }
  return out;
}

// Takes the nearest pixel without blending. The image must have at least one pixel, because clamp
// needs an upper bound that is not below 0; generatePhotoThumbnail checks this first.
std::array<std::uint8_t, 4> samplePixel(const kit::Image& image, double x, double y) {
  int px = std::clamp(static_cast<int>(x), 0, image.pixelWidth() - 1);
  int py = std::clamp(static_cast<int>(y), 0, image.pixelHeight() - 1);
  const auto* p = &image.rgba()[(static_cast<std::size_t>(py) * image.pixelWidth() + px) * 4];
  return {p[0], p[1], p[2], p[3]};
}

}  // namespace

bool ObjectHelper::isNullString(const kit::Json& value) {
  if (value.is_null()) return true;
  // Numbers, booleans, objects and arrays count as present, even when they are 0, false or empty.
  if (!value.is_string()) return false;
  return isBlankText(value.get_ref<const std::string&>());
}

bool ObjectHelper::isNullString(const std::string& text) { return isBlankText(text); }

// The pointer is tested first, since a string view cannot be built from a null pointer.
bool ObjectHelper::isNullString(const char* text) { return text == nullptr || isBlankText(text); }

bool ObjectHelper::isNullString(const std::optional<kit::Json>& value) { return !value || isNullString(*value); }

bool ObjectHelper::isNullString(const std::optional<std::string>& text) { return !text || isBlankText(*text); }

std::string ObjectHelper::md5StringForString(const std::string& text) {
  // The digest stops at the first zero byte, as the server's digest of the same input does.
  std::size_t length = std::strlen(text.c_str());
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int digestLength = 0;
  EVP_Digest(text.data(), length, digest, &digestLength, EVP_md5(), nullptr);
  std::string hex;
  // Two digits and the terminating zero that snprintf writes. MD5 gives 16 bytes, thus 32
  // lower-case digits.
  char pair[3];
  for (unsigned int i = 0; i < digestLength; ++i) {
    std::snprintf(pair, sizeof pair, "%02x", digest[i]);
    hex += pair;
  }
  return hex;
}

int ObjectHelper::checkIsHaveNumAndLetter(const std::string& text) {
  std::size_t digits = std::count_if(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  std::size_t letters = std::count_if(text.begin(), text.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  });
  // Digits and letters are ASCII, so each is one byte and one unit. Any other character adds to
  // the length but to neither count, and the sums then differ. Empty text answers OnlyDigits, as 0
  // equals 0 in the first test.
  std::size_t length = kit::text::utf16Length(text);
  if (digits == length) return OnlyDigits;
  if (letters == length) return OnlyLetters;
  return digits + letters == length ? DigitsAndLetters : OtherCharacters;
}

std::map<std::string, std::string> ObjectHelper::parameterSplit(const std::string& text) {
  std::map<std::string, std::string> parameters;
  for (const auto& piece : split(text, '&')) {
    auto parts = split(piece, '=');
    // A piece without "=" is skipped, while "a=" gives an empty value. A value ends at a second
    // "=", and a repeated name keeps its last value: "a=1&b=2=3&c&a=4" gives a = 4 and b = 2.
    // Names and values are not percent-decoded.
    if (parts.size() < 2) continue;
    parameters[parts[0]] = parts[1];
  }
  return parameters;
}

bool ObjectHelper::validateIdentityCard(const std::string& text) {
  // Matches 15 or 18 characters: all digits, but for a last one that may be x or X. This tests the
  // shape alone. The pattern is static because building a regex costs far more than matching it.
  static const std::regex kPattern(R"(^(\d{14}|\d{17})(\d|[xX])$)");
  return !text.empty() && std::regex_match(text, kPattern);
}

std::string ObjectHelper::createGuid() {
  std::array<unsigned char, 16> bytes{};
  RAND_bytes(bytes.data(), static_cast<int>(bytes.size()));
  // Marks the id as a random one, version 4: the high half of byte 6 becomes 4, and the top two
  // bits of byte 8 become 10. So AB turns into 4B and FF into BF.
  bytes[6] = (bytes[6] & 0x0F) | 0x40;
  bytes[8] = (bytes[8] & 0x3F) | 0x80;
  std::string guid;
  char pair[3];
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) guid += '-';
    std::snprintf(pair, sizeof pair, "%02X", bytes[i]);
    guid += pair;
  }
  return guid;
}

// Despite the name this answers a value, not a yes or no: null and blank texts become "", and
// everything else passes unchanged, numbers and objects included.
kit::Json ObjectHelper::isNull(const kit::Json& value) { return isNullString(value) ? kit::Json("") : value; }

std::string ObjectHelper::isNull(const std::optional<std::string>& text) {
  return isNullString(text) ? std::string() : *text;
}

std::optional<std::string> ObjectHelper::toJSONData(const kit::Json& object) {
  // Only an object or array is taken as a document. A dump that throws, as it does for a text that
  // is not valid UTF-8, also gives nothing, so callers need no catch.
  if (!object.is_object() && !object.is_array()) return std::nullopt;
  try {
    std::string data = object.dump(2);
    if (data.empty()) return std::nullopt;
    return data;
  } catch (const kit::Json::exception&) {
    return std::nullopt;
  }
}

std::optional<kit::Json> ObjectHelper::toArrayOrNSDictionary(const std::string& data) {
  // A failed parse shows as a discarded value. The kind is not tested here, so a plain number or
  // text that parses is handed back too.
  kit::Json parsed = kit::parseJson(data);
  if (parsed.is_discarded()) return std::nullopt;
  return parsed;
}

bool ObjectHelper::verifyMobile(const std::string& text) {
  // One pattern fitting the whole text is enough, and each asks for eleven digits starting with 1.
  // Spaces, dashes or a country code therefore fail.
  static const std::array<std::regex, 4> kPatterns{
      std::regex(R"(^1(3[0-9]|5[0-35-9]|8[012345-9])\d{8}$)"),
      std::regex(R"(^1(34[0-8]|(3[5-9]|5[017-9]|8[278])\d)\d{7}$)"),
      std::regex(R"(^1(3[0-2]|5[256]|8[56])\d{8}$)"),
      std::regex(R"(^1((33|53|8[09])[0-9]|349)\d{7}$)"),
  };
  return std::any_of(kPatterns.begin(), kPatterns.end(), [&](const std::regex& p) { return std::regex_match(text, p); });
}

kit::ImagePtr ObjectHelper::generatePhotoThumbnail(const kit::ImagePtr& image, double ratioX, double ratioY) {
  int width = static_cast<int>(std::lround(ratioX));
  int height = static_cast<int>(std::lround(ratioY));
  if (!image || image->pixelWidth() <= 0 || image->pixelHeight() <= 0 || width <= 0 || height <= 0) return nullptr;
  // Cuts the largest centred square and spreads it over the target. For 400 x 300 pixels to 100 x
  // 100 the side is 300 and `left` is 50; column 0 reads source column 51, and column 99 reads
  // 348. A target that is not square stretches the picture.
  int side = std::min(image->pixelWidth(), image->pixelHeight());
  double left = (image->pixelWidth() - side) / 2.0;
  double top = (image->pixelHeight() - side) / 2.0;
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      auto pixel = samplePixel(*image, left + (x + 0.5) * side / width, top + (y + 0.5) * side / height);
      std::copy(pixel.begin(), pixel.end(), rgba.begin() + (static_cast<std::size_t>(y) * width + x) * 4);
    }
  }
  return std::make_shared<kit::Image>(width, height, std::move(rgba), 1.0);
}

kit::AttributedString ObjectHelper::setAttributedString(const std::string& text, double lineSpacing) {
  kit::AttributedString attributed(text);
  attributed.setLineSpacing(lineSpacing);
  return attributed;
}

std::optional<std::string> ObjectHelper::replaceUnicode(const std::string& text) {
  std::string quoted = text;
  // The reader knows only the capital form of the escape. Quotes are escaped next, so that a quote
  // in the text does not end the body before the one added below.
  replaceAll(quoted, "\\u", "\\U");
  replaceAll(quoted, "\"", "\\\"");
  quoted += '"';  // the closing quote of the wrapped text
  std::u32string units;
  std::size_t end = readQuotedBody(quoted, units);
  // The body must end at the added quote. A text ending in a backslash escapes that quote, and one
  // holding a backslash before a quote ends early; both give nothing.
  if (end != quoted.size() - 1) return std::nullopt;
  std::string decoded = utf16UnitsToUtf8(units);
  // Replaces the four written characters, backslash r backslash n, that are left after decoding,
  // not a real carriage return and line feed.
  replaceAll(decoded, "\\r\\n", "\n");
  return decoded;
}

bool ObjectHelper::isPureFloat(const std::string& text) {
  auto isSkipped = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  std::size_t i = 0;
  while (i < text.size() && isSkipped(text[i])) ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < text.size() && isDigit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && isDigit(text[i])) ++i, ++digits;
  }
  // Digits on either side of the point will do, so "5." and ".5" pass while "." does not.
  if (digits == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t exponent = i + 1;
    if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
    // The exponent is consumed only when a digit follows. In "1e" the position stays on the "e",
    // and the test at the end then fails.
    if (exponent < text.size() && isDigit(text[exponent])) {
      i = exponent;
      while (i < text.size() && isDigit(text[i])) ++i;
    }
  }
  while (i < text.size() && isSkipped(text[i])) ++i;
  // Anything left over, such as the unit in "12px", makes the text no number.
  return i == text.size();
}

}  // namespace lz
