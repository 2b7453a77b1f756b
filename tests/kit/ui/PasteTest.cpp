// Pasting as a phone's edit menu does it: a one-line field takes line breaks and tabs as
// spaces, a text view keeps them, and a field whose check limits it takes as much of the
// start of the text as the check lets in.
#include "kit/foundation/Text.h"
#include "kit/ui/PastedText.h"
#include "kit/ui/TextField.h"
#include "kit/ui/TextFieldDelegate.h"
#include "kit/ui/TextView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace kit {
namespace {

// The pay-password boxes' rule: an insertion is let in only while the text stays within six.
class PasteSixLimit : public TextFieldDelegate {
 public:
  bool textFieldShouldChangeCharactersInRangeReplacementString(TextField& field, TextRange range,
                                                               const std::string& string) override {
    ++asked;
    // Lengths are in UTF-16 units, and the units being replaced are taken off first. With "1234"
    // in the field, "5😀" makes 4 - 0 + 3 = 7 and is refused, since the emoji counts two; "5" alone
    // makes 5 and fits.
    return text::utf16Length(field.text()) - range.length + text::utf16Length(string) <= 6;
  }
  // Counts refused questions as well as granted ones.
  int asked = 0;
};

// A count field: digits only.
class PasteDigitsOnly : public TextFieldDelegate {
 public:
  bool textFieldShouldChangeCharactersInRangeReplacementString(TextField&, TextRange, const std::string& string) override {
    // An empty string passes, as all_of holds for no characters. Each byte of a multi-byte UTF-8
    // character falls outside '0' to '9', so such text is refused.
    return std::all_of(string.begin(), string.end(), [](char c) { return c >= '0' && c <= '9'; });
  }
};

class PasteRefusesAll : public TextFieldDelegate {
 public:
  bool textFieldShouldChangeCharactersInRangeReplacementString(TextField&, TextRange, const std::string&) override {
    return false;
  }
};

TEST(PasteTest, WhatAPasteLeavesInEachKindOfEditor) {
  struct Case {
    const char* name;
    // Null leaves the field without a check. The table outlives each field made in the loop, so
    // the delegate stays alive while its field is in use.
    std::shared_ptr<TextFieldDelegate> check;
    std::string before;
    std::string pasted;
    std::string after;
    // Stands both for what paste() returns and for whether EditingChanged fires.
    bool changed;
  };
  const Case cases[] = {
      {"one line: breaks and tabs as spaces", nullptr, "", "a\nb\tc", "a b c", true},
      {"one line: a Windows line break is one space", nullptr, "x", "1\r\n2\r3", "x1 2 3", true},
      {"no check: the text as it is", nullptr, "", "任意 text 😀", "任意 text 😀", true},
      {"six at most: the first six digits", std::make_shared<PasteSixLimit>(), "", "12345678", "123456", true},
      {"six at most, two typed: four more", std::make_shared<PasteSixLimit>(), "90", "12345678", "901234", true},
      {"six at most, full: nothing", std::make_shared<PasteSixLimit>(), "123456", "7", "123456", false},
      {"six at most: an emoji is not cut in half", std::make_shared<PasteSixLimit>(), "1234", "5😀", "12345", true},
      {"digits only: the start up to the first letter", std::make_shared<PasteDigitsOnly>(), "", "12a45", "12", true},
      {"refused whole: nothing", std::make_shared<PasteRefusesAll>(), "", "abc", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto field = std::make_shared<TextField>();
    // Set before the delegate and the action are attached, so the starting text is neither put to
    // the check nor counted as a change.
    field->setText(c.before);
    field->setDelegate(c.check);
    int changes = 0;
    field->addAction([&] { ++changes; }, ControlEvent::EditingChanged);
    EXPECT_EQ(field->paste(c.pasted), c.changed);
    EXPECT_EQ(field->text(), c.after);
    EXPECT_EQ(changes, c.changed ? 1 : 0) << "one change, however many characters it brings";
  }
}

TEST(PasteTest, AFittingPasteAsksTheCheckOnceAndALongOneStopsAtTheFirstRefusal) {
  auto limit = std::make_shared<PasteSixLimit>();
  auto field = std::make_shared<TextField>();
  field->setDelegate(limit);
  field->paste("123");
  EXPECT_EQ(limit->asked, 1);
  // Starts the count afresh, so the next expectation covers the long paste alone; the field still
  // holds "123".
  limit->asked = 0;
  field->paste(std::string(10000, '9'));
  EXPECT_EQ(field->text(), "123999");
  // The whole text would make 10003 and is refused. Then "9", "99" and "999" make 4, 5 and 6 and
  // are let in, and "9999" makes 7 and ends the search: five questions, not thousands.
  EXPECT_EQ(limit->asked, 1 + 4) << "the whole text, then one to four characters";
}

TEST(PasteTest, ATextViewKeepsLineBreaksAndTabs) {
  auto textView = std::make_shared<TextView>();
  EXPECT_TRUE(textView->paste("a\nb\tc"));
  EXPECT_EQ(textView->text(), "a\nb\tc");
  textView->setEditable(false);
  EXPECT_FALSE(textView->paste("d"));
  // The same string as above, put through the one-line conversion, shows that keeping the breaks
  // is the text view's doing.
  EXPECT_EQ(pasted::asOneLine("a\nb\tc"), "a b c");
}

}  // namespace
}  // namespace kit
