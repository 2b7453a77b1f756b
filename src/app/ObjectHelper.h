#pragma once
// Small class-level tests and conversions that screens share: the blank-text test behind
// every input check, the MD5 digest passwords travel as, the password character classes,
// the split of a payment client's result string, and a few checks and conversions kept for
// callers to come.
#include "kit/foundation/Json.h"
#include "kit/media/Image.h"
#include "kit/ui/AttributedString.h"

#include <map>
#include <optional>
#include <string>

namespace lz {

class ObjectHelper {
 public:
  // Character classes of checkIsHaveNumAndLetter.
  enum CharacterClass : int { OnlyDigits = 0, OnlyLetters = 1, DigitsAndLetters = 2, OtherCharacters = 3 };

  // True for nothing, the JSON null, or a text that is empty once spaces and tabs are
  // trimmed from both ends (line breaks are not white space here).
  static bool isNullString(const kit::Json& value);
  static bool isNullString(const std::string& text);
  static bool isNullString(const char* text);
  static bool isNullString(const std::optional<kit::Json>& value);
  static bool isNullString(const std::optional<std::string>& text);

  // 32 lowercase hex digits of the MD5 of the text's bytes up to the first zero byte, which
  // is what the server compares passwords against.
  static std::string md5StringForString(const std::string& text);

  // 0 only digits (also the empty text), 1 only ASCII letters, 2 both and nothing else,
  // 3 anything else present. Lengths count UTF-16 units.
  static int checkIsHaveNumAndLetter(const std::string& text);

  // "a=1&b=2" -> {a: 1, b: 2}. A later key replaces an earlier one; text after a second
  // "=" in a piece is dropped; a piece without "=" is skipped.
  static std::map<std::string, std::string> parameterSplit(const std::string& text);

  // 14 or 17 digits, then a digit or x/X. No check digit is computed.
  static bool validateIdentityCard(const std::string& text);

  // A new random UUID: 36 characters, uppercase hex in groups 8-4-4-4-12.
  static std::string createGuid();

  // The value itself, or "" where isNullString says true.
  static kit::Json isNull(const kit::Json& value);
  static std::string isNull(const std::optional<std::string>& text);

  // Pretty-printed JSON bytes of an object or array; nothing when it cannot be written.
  static std::optional<std::string> toJSONData(const kit::Json& object);
  // JSON bytes parsed (a bare number or text is accepted too); nothing on an error.
  static std::optional<kit::Json> toArrayOrNSDictionary(const std::string& data);

  // One of the mainland mobile-number patterns (11 digits starting with 1).
  static bool verifyMobile(const std::string& text);

  // The centred square of the image scaled into a new image of ratioX by ratioY points.
  static kit::ImagePtr generatePhotoThumbnail(const kit::ImagePtr& image, double ratioX, double ratioY);

  // The text with the given line spacing over its whole length.
  static kit::AttributedString setAttributedString(const std::string& text, double lineSpacing);

  // Decodes "\uXXXX" escapes (and the other escapes of a quoted property-list string), then
  // turns each literal backslash-r-backslash-n into a line break. Nothing when the text does
  // not read as a quoted string.
  static std::optional<std::string> replaceUnicode(const std::string& text);

  // True when the whole text (white space around it allowed) is one floating-point number.
  static bool isPureFloat(const std::string& text);
};

}  // namespace lz
