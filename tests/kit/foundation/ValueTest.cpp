/*
 * Pins down how loosely typed JSON values turn into integers, reals, booleans and text, which
 * texts kit::parseJson refuses, and what kit::format prints. The conversions run from one table,
 * where a row gives an input and the four answers expected for it; a second test reads parsed
 * replies, so that built and parsed values are held to the same rules. Refused text shows up as a
 * discarded value, not as an exception. The nesting tests build their texts at exact depths, to
 * hit the limit from both sides.
 */
#include "kit/foundation/Value.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using kit::Json;

// One input with the four readings expected of it. The readings are independent: "YES" is true
// though its integer is 0, and the real 0.1 is true though it truncates to 0, while the text
// "-0.5" is false.
struct ValueCase {
  const char* what;
  Json input;
  long long integer;
  double real;
  bool boolean;
  std::string description;
};

// Gives the result of looking up a key the object lacks. The object is static because the result
// is a reference: a local object would be gone by the time the table copies the value.
const Json& absent() {
  static const Json reply = {{"result", 1}};
  return kit::field(reply, "missing");
}

std::vector<ValueCase> valueCases() {
  // Numbers beyond the range of long long are expected to stop at these ends instead of wrapping;
  // 18446744073709551615 reads as max, for example.
  constexpr long long max = std::numeric_limits<long long>::max();
  constexpr long long min = std::numeric_limits<long long>::min();
  return {
      // Texts: leading white space, optional sign, leading digits.
      {"plain digits", "42", 42, 42, true, "42"},
      {"white space and sign", " \t\n-17abc", -17, -17, true, " \t\n-17abc"},
      {"plus sign", "+8", 8, 8, true, "+8"},
      {"decimal text", "12.90", 12, 12.9, true, "12.90"},
      {"negative decimal text", "-0.5", 0, -0.5, false, "-0.5"},
      {"exponent text", "1e3", 1, 1000, true, "1e3"},
      {"text with trailing words", "3 items", 3, 3, true, "3 items"},
      {"leading letters", "abc12", 0, 0, false, "abc12"},
      {"empty text", "", 0, 0, false, ""},
      {"sign alone", "-", 0, 0, false, "-"},
      {"hexadecimal is not read", "0x1A", 0, 0, false, "0x1A"},
      {"leading zeros", "007", 7, 7, true, "007"},
      {"zeros only", "000", 0, 0, false, "000"},
      {"yes text", "YES", 0, 0, true, "YES"},
      {"true text", "true", 0, 0, true, "true"},
      {"no text", "no", 0, 0, false, "no"},
      {"false text", "false", 0, 0, false, "false"},
      {"integer overflow saturates", "99999999999999999999", max, 1e20, true, "99999999999999999999"},
      {"negative overflow saturates", "-99999999999999999999", min, -1e20, true, "-99999999999999999999"},
      {"lowest integer", "-9223372036854775808", min, -9223372036854775808.0, true, "-9223372036854775808"},
      {"Chinese text", "元", 0, 0, false, "元"},
      // Integers.
      {"integer", 1, 1, 1, true, "1"},
      {"zero", 0, 0, 0, false, "0"},
      {"negative integer", -25, -25, -25, true, "-25"},
      {"large unsigned", 18446744073709551615ull, max, 18446744073709551615.0, true, "18446744073709551615"},
      // Reals: truncated toward zero, shortest decimal description.
      {"real", 3.99, 3, 3.99, true, "3.99"},
      {"negative real", -3.99, -3, -3.99, true, "-3.99"},
      {"tenth", 0.1, 0, 0.1, true, "0.1"},
      {"integral real", 3.0, 3, 3, true, "3"},
      {"money sum", 0.1 + 0.2, 0, 0.1 + 0.2, true, "0.30000000000000004"},
      {"large real", 1e20, max, 1e20, true, "1e+20"},
      {"real zero", 0.0, 0, 0, false, "0"},
      {"small real", 0.0001, 0, 0.0001, true, "0.0001"},
      {"tiny real", 0.00001, 0, 0.00001, true, "1e-05"},
      {"million", 1000000.0, 1000000, 1000000, true, "1000000"},
      {"price", 19.9, 19, 19.9, true, "19.9"},
      // Booleans.
      {"true", true, 1, 1, true, "1"},
      {"false", false, 0, 0, false, "0"},
      // Nothing.
      {"null", nullptr, 0, 0, false, ""},
      {"absent", absent(), 0, 0, false, ""},
      // Containers: 0 / false, compact JSON as description.
      {"list", Json::array({1, "a"}), 0, 0, false, "[1,\"a\"]"},
      {"object", Json{{"k", 2}}, 0, 0, false, "{\"k\":2}"},
  };
}

TEST(Value, ReadsEveryInputKindByThePlatformRules) {
  for (const auto& c : valueCases()) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(kit::value::integerValue(c.input), c.integer);
    // Equality within a few units in the last place, so a row may hold a decimal literal such as
    // 12.9 without matching the parser's rounding to the bit.
    EXPECT_DOUBLE_EQ(kit::value::doubleValue(c.input), c.real);
    EXPECT_EQ(kit::value::boolValue(c.input), c.boolean);
    EXPECT_EQ(kit::value::description(c.input), c.description);
  }
}

// The quoted "12.50" keeps its final zero because text is described as it stands, while the number
// 3.0 is described as "3", its shortest form.
TEST(Value, ParsedRepliesReadTheSameAsBuiltValues) {
  Json reply = kit::parseJson(R"({"money":"12.50","num":12.5,"count":3.0,"flag":true,"none":null})");
  EXPECT_EQ(kit::value::description(reply["money"]), "12.50");
  EXPECT_EQ(kit::value::description(reply["num"]), "12.5");
  EXPECT_EQ(kit::value::description(reply["count"]), "3");
  EXPECT_EQ(kit::value::description(reply["flag"]), "1");
  EXPECT_EQ(kit::value::description(reply["none"]), "");
  EXPECT_EQ(kit::value::integerValue(reply["count"]), 3);
}

TEST(Json, TextNestedBeyondTheLimitIsNotParsed) {
  // Wraps core in depth containers, arrays at even positions and objects at odd ones, so both
  // kinds count toward the limit. nested(2, "1") gives [{"k":1}].
  auto nested = [](std::size_t depth, const std::string& core) {
    std::string text;
    for (std::size_t i = 0; i < depth; ++i) text += i % 2 ? R"({"k":)" : "[";
    text += core;
    // Closes in reverse order, testing i - 1 because that was the index at which the container was
    // opened.
    for (std::size_t i = depth; i > 0; --i) text += (i - 1) % 2 ? "}" : "]";
    return text;
  };
  struct DepthCase {
    std::string text;
    bool parsed;
  };
  // Brackets inside strings, escaped quotes included, are text and do not count.
  const std::string bracketsInText = R"("[[{\"[{")";
  // The deepest text accepted has 256 levels. The mixed core adds three of its own (list, object,
  // inner list), so 253 around it makes 256 and passes, while 254 makes 257 and fails. An empty
  // list counts as a level too.
  const DepthCase cases[] = {
      {nested(1, "1"), true},
      {nested(256, "1"), true},
      {nested(256, bracketsInText), true},
      {nested(253, R"([1,[2],{"a":[3]}])"), true},
      {nested(254, R"([1,[2],{"a":[3]}])"), false},
      {nested(257, "1"), false},
      {nested(256, "[]"), false},
      {nested(100000, "1"), false},
      {std::string(100000, '['), false},
  };
  for (const auto& c : cases) {
    // Names the case by its size, since the text itself can run to hundreds of thousands of
    // characters.
    SCOPED_TRACE("text of " + std::to_string(c.text.size()) + " bytes");
    EXPECT_EQ(kit::parseJson(c.text).is_discarded(), !c.parsed);
  }
  // A plain value has depth 0 and an empty container depth 1. The bound is inclusive: 256 levels
  // are not deeper than 256, but are deeper than 255.
  EXPECT_FALSE(kit::valueNestsDeeperThan(Json(5), 0));
  EXPECT_TRUE(kit::valueNestsDeeperThan(Json::array(), 0));
  EXPECT_FALSE(kit::valueNestsDeeperThan(kit::parseJson(nested(256, "1")), 256));
  EXPECT_TRUE(kit::valueNestsDeeperThan(kit::parseJson(nested(256, "1")), 255));
}

TEST(Json, TextWithANulByteIsNotParsed) {
  using namespace std::string_literals;
  // The s suffix keeps the NUL and what follows it in the string; a plain literal converted to
  // std::string would end at "99" and parse as a number.
  EXPECT_TRUE(kit::parseJson("99\0garbage"s).is_discarded()) << "not the number before the NUL";
  EXPECT_TRUE(kit::parseJson("{\"a\":1}\0"s).is_discarded());
  EXPECT_TRUE(kit::parseJson("[\"a\0b\"]"s).is_discarded());
  // The raw literal hands the parser the six characters of the escape, not a NUL byte, so this
  // text is accepted and the NUL appears only in the decoded string.
  EXPECT_EQ(kit::parseJson(R"(["a\u0000b"])")[0].get<std::string>(), "a\0b"s) << "an escaped NUL is text";
}

// The bytes FF and FE cannot occur in UTF-8, so a strict JSON writer would throw on them. Only the
// absence of an exception is checked, not the text that comes back.
TEST(Value, DescriptionOfAContainerWithBrokenTextDoesNotThrow) {
  Json list = Json::array({std::string("\xff\xfe")});
  EXPECT_NO_THROW(kit::value::description(list));
}

TEST(Format, PrintfFormsTheScreensUse) {
  struct Case {
    std::string got;
    std::string expected;
  };
  // "%.f" means no decimals, and exact halves go to the even neighbour: 2.5 gives 2 and 3.5 gives
  // 4. 0.005 gives 0.01 because the nearest double lies slightly above it.
  const Case cases[] = {
      {kit::format("%ld", 42L), "42"},
      {kit::format("%ld月/%ld", 3L, 2026L), "3月/2026"},
      {kit::format("%.2f", 12.5), "12.50"},
      {kit::format("%.2f", 0.005), "0.01"},
      {kit::format("%.2f", -3.0), "-3.00"},
      {kit::format("%.f", 2.5), "2"},
      {kit::format("%.f", 3.5), "4"},
      {kit::format("%.f", 59.0), "59"},
      {kit::format("%s?token=%s", "order/list", "abc"), "order/list?token=abc"},
      {kit::format("%s", ""), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.expected);
}

// The result is 5002 characters long, which would expose a fixed buffer or a cut at some smaller
// size.
TEST(Format, LongTextIsNotCut) {
  std::string long_text(5000, 'x');
  EXPECT_EQ(kit::format("<%s>", long_text.c_str()), "<" + long_text + ">");
}

}  // namespace
