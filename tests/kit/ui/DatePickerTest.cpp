// The year-and-month date picker as the balance log uses it: over the screen, limits
// 2016-01-01 and 2050-01-01, the current date shown, a chosen month or a cancel reported.
#include "kit/foundation/Clock.h"
#include "kit/foundation/Dates.h"
#include "kit/ui/Button.h"
#include "kit/ui/DatePicker.h"
#include "kit/ui/PickerView.h"
#include "kit/ui/Target.h"
#include "kit/ui/ViewController.h"
#include "support/ScreenDriver.h"
#include "support/WidgetDriver.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Opens a year-and-month picker over a screen, turns its wheels and checks what the delegate
// hears. BalanceLogScreen owns one picker, made on first use and kept, so a second opening starts
// from the last choice; the picker is given the screen only as a weak delegate. Confirm and cancel
// both end as entries in log, in the order they came. The picker slides in, so the tests advance
// the time by kSlideDuration after opening before they touch it.
class BalanceLogScreen : public kit::ViewController, public kit::DatePickerDelegate {
 public:
  std::shared_ptr<kit::DatePicker> datePicker() {
    if (!picker_) {
      picker_ = std::make_shared<kit::DatePicker>();
      picker_->setDelegate(kit::weakFrom(this));
      // Read once, when the picker is made: a test that wants a fixed date sets the clock before
      // the first datePicker() call.
      picker_->setDate(kit::Clock::now());
      picker_->setMinimumDate(kit::dates::parse("2016-01-01", kit::dates::kDate));
      picker_->setMaximumDate(kit::dates::parse("2050-01-01", kit::dates::kDate));
    }
    return picker_;
  }
  void chooseDateAction() { datePicker()->showInView(view()); }
  void datePickerDidChooseDate(kit::DatePicker&, double date) override {
    // The day is dropped, so a choice in March 2017 is logged as 2017-03 whatever day the date
    // holds.
    log.push_back(kit::dates::format(date, kit::dates::kYearMonth));
  }
  void datePickerDidCancel(kit::DatePicker&) override { log.push_back("cancel"); }

  std::vector<std::string> log;

 private:
  std::shared_ptr<kit::DatePicker> picker_;
};

TEST(DatePickerTest, ConfirmReportsTheMonthChosenOnTheWheels) {
  test::ScreenDriver driver;
  test::WidgetDriver widgets(driver);
  kit::Clock::setManualTime(*kit::dates::parse("2026-05-20", kit::dates::kDate));
  auto screen = std::make_shared<BalanceLogScreen>();
  driver.show(screen);
  screen->chooseDateAction();
  driver.advance(kit::DatePicker::kSlideDuration);
  auto picker = screen->datePicker();
  auto wheels = picker->pickerView();
  EXPECT_TRUE(widgets.isOnScreen(wheels));
  EXPECT_EQ(wheels->shownTitle(0, wheels->selectedRowInComponent(0)), "2026年");
  EXPECT_EQ(wheels->shownTitle(1, wheels->selectedRowInComponent(1)), "5月");
  // Both limit years count: 2050 - 2016 + 1 = 35 rows, row 0 being 2016.
  EXPECT_EQ(wheels->numberOfRowsInComponent(0), 2050 - 2016 + 1);

  ASSERT_TRUE(widgets.pick(wheels, 0, 1));  // 2017
  ASSERT_TRUE(widgets.pick(wheels, 1, 2));  // March
  ASSERT_TRUE(driver.tap("确定"));
  // The choice is reported at the tap itself; that the picker has left is checked once the slide
  // below has run.
  EXPECT_EQ(screen->log, (std::vector<std::string>{"2017-03"}));
  driver.advance(kit::DatePicker::kSlideDuration);
  EXPECT_FALSE(picker->superview());

  // Opened again it shows the last choice; a cancel reports only that.
  screen->chooseDateAction();
  driver.advance(kit::DatePicker::kSlideDuration);
  // Row 1 is 2017, the year confirmed; the clock's 2026 would be row 10.
  EXPECT_EQ(wheels->selectedRowInComponent(0), 1);
  ASSERT_TRUE(driver.tap("取消"));
  EXPECT_EQ(screen->log, (std::vector<std::string>{"2017-03", "cancel"}));
}

TEST(DatePickerTest, OnlyMonthsInsideTheLimitsCanBeChosen) {
  test::ScreenDriver driver;
  test::WidgetDriver widgets(driver);
  auto screen = std::make_shared<BalanceLogScreen>();
  driver.show(screen);
  screen->chooseDateAction();
  driver.advance(kit::DatePicker::kSlideDuration);
  auto picker = screen->datePicker();
  auto wheels = picker->pickerView();

  ASSERT_TRUE(widgets.pick(wheels, 1, 7));  // August of the shown year
  ASSERT_TRUE(widgets.pick(wheels, 0, 2050 - 2016));  // 2050 offers January only
  EXPECT_EQ(wheels->numberOfRowsInComponent(1), 1);
  // August is gone from the wheel, so the month falls back to January, the one month left.
  EXPECT_EQ(picker->month(), 1);
  EXPECT_EQ(kit::dates::format(picker->date(), kit::dates::kYearMonth), "2050-01");
  ASSERT_TRUE(widgets.pick(wheels, 0, 0));  // 2016: all twelve months again
  EXPECT_EQ(wheels->numberOfRowsInComponent(1), 12);

  struct Case {
    const char* set;
    const char* shown;
  };
  // Dates outside the limits move to the nearer limit: 2010-06 becomes 2016-01 and 2060-06 becomes
  // 2050-01. The leap day lies inside them and keeps its month.
  for (const Case& c : {Case{"2010-06-01", "2016-01"}, Case{"2060-06-01", "2050-01"}, Case{"2020-02-29", "2020-02"}}) {
    picker->setDate(*kit::dates::parse(c.set, kit::dates::kDate));
    EXPECT_EQ(kit::dates::format(picker->date(), kit::dates::kYearMonth), c.shown) << c.set;
  }
}

}  // namespace
