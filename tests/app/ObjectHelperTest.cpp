/*
 * Checks a collection of helpers that work independently of each other: blank tests, hashing, text
 * classification and validation, JSON conversion, escape decoding and thumbnails. Most tests walk
 * a table of inputs and expected answers, and the rows at the limits define the behaviour that
 * callers can rely on.
 */
#include "app/ObjectHelper.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

namespace lz {
namespace {

TEST(ObjectHelperTest, IsNullStringTreatsOnlySpacesAndTabsAsBlank) {
  struct Case {
    kit::Json value;
    bool blank;
  };
  // Null counts as blank, and so does text made only of spaces, tabs or the ideographic space.
  // Line breaks are content, and values that are not text, even 0 or an empty object, are never
  // blank here.
  const Case cases[] = {
      {kit::Json(), true},
      {"", true},
      {"   ", true},
      {"\t", true},
      {" \t \t", true},
      {"\u3000", true},  // the ideographic space typed on Chinese keyboards
      {"0", false},
      {" a ", false},
      {"\n", false},
      {" \r\n ", false},
      {12, false},
      {0, false},
      {kit::Json::object(), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ObjectHelper::isNullString(c.value), c.blank) << c.value.dump();
  }
  EXPECT_TRUE(ObjectHelper::isNullString(std::optional<kit::Json>()));
  EXPECT_TRUE(ObjectHelper::isNullString(std::optional<std::string>()));
  // The cast selects the overload for C strings; a bare nullptr could match more than one.
  EXPECT_TRUE(ObjectHelper::isNullString(static_cast<const char*>(nullptr)));
  EXPECT_TRUE(ObjectHelper::isNullString(std::string(" \t")));
  EXPECT_FALSE(ObjectHelper::isNullString(std::optional<std::string>("x")));
}

TEST(ObjectHelperTest, Md5IsLowercaseHexOfTheBytesUpToTheFirstZeroByte) {
  struct Case {
    std::string text;
    const char* digest;
  };
  // The last two rows pass a length because a plain literal would end at its zero byte. "abc\0def"
  // therefore reaches the helper with seven bytes and must still give the digest of "abc".
  const Case cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"123456", "e10adc3949ba59abbe56e057f20f883e"},
      {"中文密码", "3d4acf94adca8562b4990599b15488de"},
      {std::string("abc\0def", 7), "900150983cd24fb0d6963f7d28e17f72"},
      {std::string("\0abc", 4), "d41d8cd98f00b204e9800998ecf8427e"},
  };
  for (const auto& c : cases) EXPECT_EQ(ObjectHelper::md5StringForString(c.text), c.digest);
}

TEST(ObjectHelperTest, CheckIsHaveNumAndLetterClassifiesCharacters) {
  struct Case {
    const char* text;
    int result;
  };
  // The result is 0 for digits only or empty text, 1 for letters only, 2 for a mix of both and 3
  // as soon as another character appears, so "abc_123" gives 3 and not 2.
  const Case cases[] = {
      {"", 0},        {"123456", 0}, {"abcdef", 1},   {"ABCdef", 1},   {"abc123", 2},
      {"1a", 2},      {"abc_123", 3}, {"abc中123", 3}, {"中文", 3},      {"12 34", 3},
      {"１２３", 3},  // full-width digits are not 0-9
      {"ab😀", 3},    // a character outside the basic plane counts two units
  };
  for (const auto& c : cases) EXPECT_EQ(ObjectHelper::checkIsHaveNumAndLetter(c.text), c.result) << c.text;
}

TEST(ObjectHelperTest, ParameterSplitKeepsTheLastValueAndTheFirstPartAfterEquals) {
  using Map = std::map<std::string, std::string>;
  struct Case {
    const char* text;
    Map expected;
  };
  // The text is cut at "&" and each piece at "=", and the second part becomes the value, so
  // "k=v=w" gives v. A piece without "=" is dropped, while "empty=" and "=blank" keep an empty
  // value and an empty key.
  const Case cases[] = {
      {"a=1&b=2&a=3", Map{{"a", "3"}, {"b", "2"}}},
      {"k=v=w", Map{{"k", "v"}}},
      {"resultStatus=9000&success=true", Map{{"resultStatus", "9000"}, {"success", "true"}}},
      {"novalue&x=1", Map{{"x", "1"}}},
      {"empty=&=blank", Map{{"empty", ""}, {"", "blank"}}},
      {"", Map{}},
      {"&&", Map{}},
  };
  for (const auto& c : cases) EXPECT_EQ(ObjectHelper::parameterSplit(c.text), c.expected) << c.text;
}

TEST(ObjectHelperTest, IdentityCardAndMobileChecks) {
  struct Case {
    const char* text;
    bool valid;
  };
  // Only the form is checked: 15 digits, or 17 digits plus a digit or x in either case. The first
  // and third rows share their first 17 characters and both pass, so the last character is not
  // compared with a computed check digit.
  const Case cards[] = {
      {"11010519491231002x", true}, {"11010519491231002X", true}, {"110105194912310021", true},
      {"110105491231002", true},    {"1101054912310x", false},    {"1101051949123100", false},
      {"", false},                  {"11010519491231002y", false}, {"11010519491231002xx", false},
  };
  for (const auto& c : cards) EXPECT_EQ(ObjectHelper::validateIdentityCard(c.text), c.valid) << c.text;

  // Needs exactly eleven digits and a known prefix; 154 and 120 fail although their length is
  // right.
  const Case mobiles[] = {
      {"13812345678", true},  {"15012345678", true}, {"18912345678", true}, {"13412345678", true},
      {"15412345678", false}, {"12012345678", false}, {"1381234567", false}, {"138123456789", false},
      {"1381234567a", false}, {"", false},
  };
  for (const auto& c : mobiles) EXPECT_EQ(ObjectHelper::verifyMobile(c.text), c.valid) << c.text;
}

TEST(ObjectHelperTest, CreateGuidGivesDistinctUppercaseUuids) {
  static const std::regex kForm("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$");
  std::set<std::string> seen;
  for (int i = 0; i < 20; ++i) {
    auto guid = ObjectHelper::createGuid();
    EXPECT_TRUE(std::regex_match(guid, kForm)) << guid;
    seen.insert(guid);
  }
  // The set drops repeats, so a size of 20 means that no two were equal.
  EXPECT_EQ(seen.size(), 20u);
}

TEST(ObjectHelperTest, IsNullAnswersTheEmptyTextForBlankValues) {
  EXPECT_EQ(ObjectHelper::isNull(kit::Json()), kit::Json(""));
  EXPECT_EQ(ObjectHelper::isNull(kit::Json(" \t")), kit::Json(""));
  // Text that is not blank comes back untouched, including its leading space; nothing is trimmed.
  EXPECT_EQ(ObjectHelper::isNull(kit::Json(" a")), kit::Json(" a"));
  EXPECT_EQ(ObjectHelper::isNull(kit::Json(5)), kit::Json(5));
  EXPECT_EQ(ObjectHelper::isNull(std::optional<std::string>()), "");
  EXPECT_EQ(ObjectHelper::isNull(std::optional<std::string>("x")), "x");
}

TEST(ObjectHelperTest, JsonConversionsRoundTripAndRefuseBadInput) {
  kit::Json object = {{"name", "岚芷"}, {"list", {1, 2}}};
  auto data = ObjectHelper::toJSONData(object);
  ASSERT_TRUE(data);
  EXPECT_NE(data->find('\n'), std::string::npos);  // pretty-printed
  EXPECT_EQ(ObjectHelper::toArrayOrNSDictionary(*data), object);

  // Writing accepts only an object or an array at the top level, while the reader below also takes
  // bare values such as 12.
  EXPECT_FALSE(ObjectHelper::toJSONData(kit::Json("bare text")));
  EXPECT_FALSE(ObjectHelper::toJSONData(kit::Json(std::string("\xff\xfe"))));
  // Puts the invalid UTF-8 inside an array, so the refusal comes from the nested text and not from
  // the type of the top level. The result is empty and no exception escapes.
  kit::Json badText = kit::Json::array({std::string("\xff")});
  EXPECT_FALSE(ObjectHelper::toJSONData(badText));

  EXPECT_EQ(ObjectHelper::toArrayOrNSDictionary("12"), kit::Json(12));
  EXPECT_EQ(ObjectHelper::toArrayOrNSDictionary("\"x\""), kit::Json("x"));
  EXPECT_FALSE(ObjectHelper::toArrayOrNSDictionary("{broken"));
  EXPECT_FALSE(ObjectHelper::toArrayOrNSDictionary(""));
}

TEST(ObjectHelperTest, ReplaceUnicodeDecodesEscapes) {
  struct Case {
    std::string text;
    std::optional<std::string> decoded;
  };
  // The raw literals hold real backslashes. In the third row the doubled ones decode to a carriage
  // return and a line feed, which end up as a single "\n". A surrogate pair joins into one
  // character. Plain quotes pass through, but an escaped quote or a trailing backslash makes the
  // whole result empty.
  const Case cases[] = {
      {R"(\u5c9a\u82b7)", "岚芷"},
      {R"(name: \u4e91 "q")", "name: 云 \"q\""},
      {R"(line\\r\\nnext)", "line\nnext"},
      {R"(tab\there)", "tab\there"},
      {R"(\ud83d\ude00)", "😀"},
      {"plain 文本", "plain 文本"},
      {R"(ends with \)", std::nullopt},
      {R"(stray \" quote)", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ObjectHelper::replaceUnicode(c.text), c.decoded) << c.text;
}

TEST(ObjectHelperTest, IsPureFloatAcceptsOneNumberOnly) {
  struct Case {
    const char* text;
    bool pure;
  };
  // Spaces around the number are allowed, but nothing else may follow it. At least one digit is
  // needed, so ".5" and "1." pass while "." and "-" fail.
  const Case cases[] = {
      {"1", true},    {"1.5", true},  {"-0.25", true}, {"+3", true},  {".5", true},   {"1.", true},
      {"2e10", true}, {" 7 ", true},  {"", false},     {"abc", false}, {"1.5x", false}, {"1 2", false},
      {"-", false},   {".", false},   {"1,5", false},
  };
  for (const auto& c : cases) EXPECT_EQ(ObjectHelper::isPureFloat(c.text), c.pure) << c.text;
}

TEST(ObjectHelperTest, AttributedStringCarriesTheLineSpacing) {
  auto text = ObjectHelper::setAttributedString("第一行\n第二行", 6);
  EXPECT_EQ(text.string(), "第一行\n第二行");
  EXPECT_EQ(text.lineSpacing(), 6);
}

TEST(ObjectHelperTest, PhotoThumbnailTakesTheCentredSquare) {
  // 4 x 2 pixels: left quarter red, middle half green, right quarter blue.
  std::vector<std::uint8_t> rgba;
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 4; ++x) {
      std::uint8_t r = x == 0 ? 255 : 0, g = (x == 1 || x == 2) ? 255 : 0, b = x == 3 ? 255 : 0;
      rgba.insert(rgba.end(), {r, g, b, 255});
    }
  }
  auto image = std::make_shared<kit::Image>(4, 2, rgba);
  // The centred square of a 4 x 2 picture is columns 1 and 2, the green ones. It is then stretched
  // to 10 x 6, so the target need not be square.
  auto thumb = ObjectHelper::generatePhotoThumbnail(image, 10, 6);
  ASSERT_TRUE(thumb);
  EXPECT_EQ(thumb->pixelWidth(), 10);
  EXPECT_EQ(thumb->pixelHeight(), 6);
  for (std::size_t i = 0; i < thumb->rgba().size(); i += 4) {
    EXPECT_EQ(thumb->rgba()[i + 1], 255);  // only the green middle survives
    EXPECT_EQ(thumb->rgba()[i], 0);
  }
  EXPECT_FALSE(ObjectHelper::generatePhotoThumbnail(nullptr, 10, 10));
  // A width of zero gives no image, just as a missing source does.
  EXPECT_FALSE(ObjectHelper::generatePhotoThumbnail(image, 0, 10));
}

}  // namespace
}  // namespace lz
