#include "kit/foundation/Text.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

namespace text = kit::text;

TEST(Text, Utf16LengthCountsAsThePlatform) {
  struct Case {
    std::string input;
    std::size_t units;
  };
  const Case cases[] = {
      {"", 0},
      {"abc", 3},
      {"岚芷云集", 4},           // three UTF-8 bytes each, one unit each
      {"é", 1},                  // two bytes
      {"a😀b", 4},               // beyond the basic plane: a surrogate pair
      {"\xff" "a", 2},           // a stray byte counts as one
      {"\xe5\xb2", 2},           // a cut-off character: each byte counts
  };
  for (const auto& c : cases) EXPECT_EQ(text::utf16Length(c.input), c.units) << c.input;
}

TEST(Text, Utf8Validity) {
  EXPECT_TRUE(text::isValidUtf8("岚芷 😀 abc"));
  EXPECT_FALSE(text::isValidUtf8("\xc0\xaf"));          // overlong '/'
  EXPECT_FALSE(text::isValidUtf8("\xed\xa0\x80"));      // a surrogate
  EXPECT_FALSE(text::isValidUtf8("\xf4\x90\x80\x80"));  // beyond U+10FFFF
  EXPECT_FALSE(text::isValidUtf8("\x80"));
}

TEST(Text, BytesThatAreNotUtf8AreReplaced) {
  const std::pair<std::string, std::string> cases[] = {
      {"岚芷 😀 abc", "岚芷 😀 abc"},              // well-formed: as it is
      {"a\xff" "b", "a\uFFFD" "b"},                // a byte never in UTF-8
      {"\xc0\xaf", "\uFFFD\uFFFD"},             // an overlong '/': each byte
      {"\xe5\xb2", "\uFFFD\uFFFD"},             // a character cut short at the end
      {"\xd5\xfb\xb8\xf6", "\uFFFD\uFFFD\uFFFD\uFFFD"},  // GBK text
      {"\xed\xa0\x80x", "\uFFFD\uFFFD\uFFFDx"},  // a surrogate
  };
  for (const auto& [input, replaced] : cases) {
    EXPECT_EQ(text::replacingInvalidUtf8(input), replaced);
    EXPECT_TRUE(text::isValidUtf8(text::replacingInvalidUtf8(input)));
  }
}

TEST(Text, PrefixTakesWholeCharacters) {
  struct Case {
    std::string input;
    std::size_t characters;
    std::string prefix;
  };
  const Case cases[] = {
      {"2017-03-08 10:20:30", 10, "2017-03-08"},
      {"2017-3-8", 10, "2017-3-8"},       // shorter: all of it
      {"", 10, ""},
      {"二〇一七年三月八日十时", 10, "二〇一七年三月八日十"},  // three bytes each, never cut apart
      {"a😀bc", 2, "a😀"},
      {"\xff" "abc", 2, "\xff" "a"},    // a stray byte counts as one
      {"abc", 0, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(text::prefixCharacters(c.input, c.characters), c.prefix) << c.input;
}

TEST(Text, TrimsSpacesAndTabsOnly) {
  EXPECT_EQ(text::trim(" \t abc d \t"), "abc d");
  EXPECT_EQ(text::trim("\nabc\n"), "\nabc\n");
  EXPECT_EQ(text::trim("　abc"), "　abc");  // the ideographic space is not trimmed
  EXPECT_EQ(text::trim(" \t "), "");
  EXPECT_TRUE(text::isBlank(""));
  EXPECT_TRUE(text::isBlank(" \t"));
  EXPECT_FALSE(text::isBlank(" \n"));
}

TEST(Text, CaseInsensitiveComparisonFoldsAscii) {
  EXPECT_TRUE(text::equalsCaseInsensitive("SafePay", "safepay"));
  EXPECT_TRUE(text::equalsCaseInsensitive("", ""));
  EXPECT_FALSE(text::equalsCaseInsensitive("safepay", "safepay2"));
  EXPECT_FALSE(text::equalsCaseInsensitive("É", "é"));  // only ASCII folds
  EXPECT_LT(text::compareCaseInsensitive("apple", "Banana"), 0);
  EXPECT_GT(text::compareCaseInsensitive("b", "A"), 0);
  EXPECT_LT(text::compareCaseInsensitive("ab", "ABC"), 0);
  EXPECT_EQ(text::compareCaseInsensitive("SUCCESS", "success"), 0);
  EXPECT_EQ(text::toUpperAscii("ab9f-岚"), "AB9F-岚");
  EXPECT_EQ(text::toLowerAscii("AB9F-岚"), "ab9f-岚");
}

TEST(Text, NumericComparisonOrdersDigitRunsByValue) {
  EXPECT_LT(text::compareNumeric("key9", "key10"), 0);
  EXPECT_GT(text::compareNumeric("key10", "key9"), 0);
  EXPECT_LT(text::compareNumeric("appid", "mch_id"), 0);
  EXPECT_LT(text::compareNumeric("a", "ab"), 0);
  EXPECT_EQ(text::compareNumeric("x2y", "x2y"), 0);
  EXPECT_LT(text::compareNumeric("x2y", "x2z"), 0);
  EXPECT_LT(text::compareNumeric("v1.9", "v1.10"), 0);
}

TEST(Text, StrictPercentEncodingKeepsOnlyUnreserved) {
  EXPECT_EQ(text::percentEncode("AZaz09-._~"), "AZaz09-._~");
  EXPECT_EQ(text::percentEncode("a b&c=d+e/f?g#h%i"), "a%20b%26c%3Dd%2Be%2Ff%3Fg%23h%25i");
  EXPECT_EQ(text::percentEncode("岚"), "%E5%B2%9A");
  EXPECT_EQ(text::percentEncode("!*'()"), "%21%2A%27%28%29");
}

TEST(Text, LenientPercentEncodingKeepsUrlCharacters) {
  struct Case {
    std::string input;
    std::string escaped;
  };
  const Case cases[] = {
      {"wx_id-01", "wx_id-01"},
      {"   ", "%20%20%20"},  // spaces become escapes, so the text is no longer blank
      {"微信", "%E5%BE%AE%E4%BF%A1"},
      {"a.b!c~d*e'f(g)h", "a.b!c~d*e'f(g)h"},
      {";/?:@&=+$,", ";/?:@&=+$,"},
      {"100%", "100%25"},
      {"#frag", "%23frag"},
      {"\"<>[]\\^`{|}", "%22%3C%3E%5B%5D%5C%5E%60%7B%7C%7D"},
      {"a\tb\n", "a%09b%0A"},
  };
  for (const auto& c : cases) EXPECT_EQ(text::percentEncodeLenient(c.input), c.escaped) << c.input;
  // A caller may escape more, e.g. the reserved characters inside a signature.
  EXPECT_EQ(text::percentEncodeLenient("ab+/=", "!*'();:@&=+$,/?%#[]"), "ab%2B%2F%3D");
}

TEST(Text, PercentDecoding) {
  EXPECT_EQ(text::percentDecode("%E5%88%86%E4%BA%AB"), "分享");
  EXPECT_EQ(text::percentDecode("a%20b+c"), "a b+c");
  EXPECT_EQ(text::percentDecode("%2b%2B"), "++");
  EXPECT_EQ(text::percentDecode("plain"), "plain");
  EXPECT_EQ(text::percentDecode(""), "");
  EXPECT_EQ(text::percentDecode("%"), std::nullopt);
  EXPECT_EQ(text::percentDecode("%4"), std::nullopt);
  EXPECT_EQ(text::percentDecode("ab%4"), std::nullopt);
  EXPECT_EQ(text::percentDecode("%zz"), std::nullopt);
  EXPECT_EQ(text::percentDecode("%FF"), std::nullopt);  // not UTF-8
  const std::string samples[] = {"岚芷云集 a+b=c&d", "", "%25 literal", "😀"};
  for (const auto& s : samples) {
    EXPECT_EQ(text::percentDecode(text::percentEncode(s)), s);
    EXPECT_EQ(text::percentDecode(text::percentEncodeLenient(s)), s);
  }
}

TEST(Text, EverySeparatorThatEndsALineForTheTextLibraryIsCountedAndMadeALineSeparator) {
  struct Case {
    std::string input;
    std::size_t lineEnds;
    std::string oneParagraph;
  };
  const std::string ls = "\u2028";
  const Case cases[] = {
      {"a\nb", 1, "a" + ls + "b"},
      {"a\rb", 1, "a" + ls + "b"},
      {"a\r\nb", 1, "a" + ls + "b"},             // one separator
      {"a\n\rb", 2, "a" + ls + ls + "b"},         // two
      {"a\r\r\nb", 2, "a" + ls + ls + "b"},
      {"a\u2029b", 1, "a" + ls + "b"},
      {"a\u2028b", 1, "a" + ls + "b"},             // a line separator stays one
      {"a\vb\fc\u0085d", 0, "a\vb\fc\u0085d"},  // these end no line in its layouts
      {"\r", 1, ls},
      {"\xe2\x80", 0, "\xe2\x80"},                // a separator cut short is none
      {"岚芷\r\n\r\n云集", 2, "岚芷" + ls + ls + "云集"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(text::lineEndCount(c.input), c.lineEnds);
    EXPECT_EQ(text::withLineSeparators(c.input), c.oneParagraph);
    EXPECT_EQ(text::lineEndCount(c.oneParagraph), c.lineEnds);
  }
  // A CR LF split between two pieces of one text is one separator too.
  bool afterCarriageReturn = false;
  std::string joined = text::withLineSeparators("a\r", &afterCarriageReturn);
  EXPECT_TRUE(afterCarriageReturn);
  joined += text::withLineSeparators("\nb\r", &afterCarriageReturn);
  joined += text::withLineSeparators("c", &afterCarriageReturn);
  EXPECT_EQ(joined, "a" + ls + "b" + ls + "c");
  EXPECT_FALSE(afterCarriageReturn);
}

}  // namespace
