/*
 * Checks the text layout used to print JSON containers, with one tab-indented entry per line and
 * commas only between entries.
 */
#include "app/LogDescription.h"

#include <gtest/gtest.h>

namespace lz {
namespace {

TEST(LogDescriptionTest, DictionaryOneEntryPerLineWithoutTrailingComma) {
  struct Case {
    kit::Json dictionary;
    const char* text;
  };
  // A true value prints as 1 and null as <null>; text is printed without quotes.
  const Case cases[] = {
      {kit::Json::object(), "{\n}"},
      {{{"name", "岚芷"}}, "{\n\tname = 岚芷\n}"},
      {{{"a", 1}, {"b", "x,y"}}, "{\n\ta = 1,\n\tb = x,y\n}"},
      {{{"ok", true}, {"none", nullptr}, {"price", 12.5}}, "{\n\tok = 1,\n\tnone = <null>,\n\tprice = 12.5\n}"},
  };
  for (const auto& c : cases) EXPECT_EQ(ext::dictionary::descriptionWithLocale(c.dictionary), c.text);
}

TEST(LogDescriptionTest, ArrayOneElementPerLineWithoutTrailingComma) {
  struct Case {
    kit::Json array;
    const char* text;
  };
  // Unlike a dictionary, an array ends with a newline. A nested dictionary gets a tab before its
  // first line only, so its closing brace is not indented.
  const Case cases[] = {
      {kit::Json::array(), "(\n)\n"},
      {{"云集"}, "(\n\t云集\n)\n"},
      {{1, "a,b"}, "(\n\t1,\n\ta,b\n)\n"},
      {kit::Json::array({kit::Json{{"k", "v"}}}), "(\n\t{\n\tk = v\n}\n)\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(ext::array::descriptionWithLocale(c.array), c.text);
}

}  // namespace
}  // namespace lz
