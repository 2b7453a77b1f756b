// Wheels flicked through the window's input path, frame by frame as the window draws them: a
// flicked wheel coasts over many frames, never more than about a row a frame, and rests on a
// row; what it rests on is what its owner reports; a wheel the other one moves slides to its row.
#include "kit/foundation/Clock.h"
#include "kit/foundation/Dates.h"
#include "kit/ui/DatePicker.h"
#include "kit/ui/PickerView.h"
#include "kit/ui/Target.h"
#include "kit/ui/ViewController.h"
#include "support/ScreenDriver.h"
#include "support/WheelFlick.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace kit {
namespace {

// One long wheel of the date picker's size; it notes each row a person picks.
class LongWheelScreen : public ViewController, public PickerViewDataSource, public PickerViewDelegate {
 public:
  void viewDidLoad() override {
    picker = std::make_shared<PickerView>(Rect(0, 300, 375, DatePicker::kWheelHeight));
    view()->addSubview(picker);
    picker->setDelegate(weakFrom(this));
    picker->setDataSource(weakFrom(this));
  }
  int numberOfComponentsInPickerView(PickerView&) override { return 1; }
  int pickerViewNumberOfRowsInComponent(PickerView&, int) override { return 60; }
  std::string pickerViewTitleForRowForComponent(PickerView&, int row, int) override { return std::to_string(row); }
  void pickerViewDidSelectRowInComponent(PickerView&, int row, int) override { picks.push_back(row); }
  std::shared_ptr<PickerView> picker;
  std::vector<int> picks;
};

TEST(WheelFlickTest, APlainWheelCoastsOverSeveralFramesAndRestsOnTheRowItPicks) {
  test::ScreenDriver driver;
  test::WheelFlick flick(driver);
  auto screen = std::make_shared<LongWheelScreen>();
  driver.show(screen);
  screen->picker->selectRow(10, 0);
  const auto frames = flick.flick(*screen->picker, 0, -12);
  test::expectMovedToRest(frames, *screen->picker, 0);
  EXPECT_GT(frames.rest(0) - frames.released[0], 4) << "coasted on past where it was let go";
  EXPECT_EQ(screen->picks, (std::vector<int>{static_cast<int>(frames.rest(0))}));
}

// The balance log's picker: limits 2016-01-01 and 2050-01-01, opened on a date of its own.
class BalanceLogScreen : public ViewController, public DatePickerDelegate {
 public:
  void open(const char* date) {
    if (!picker) {
      picker = std::make_shared<DatePicker>();
      picker->setDelegate(weakFrom(this));
      picker->setMinimumDate(dates::parse("2016-01-01", dates::kDate));
      picker->setMaximumDate(dates::parse("2050-01-01", dates::kDate));
    }
    picker->setDate(*dates::parse(date, dates::kDate));
    picker->showInView(view());
  }
  void datePickerDidChooseDate(DatePicker&, double date) override { reported = dates::format(date, dates::kYearMonth); }

  std::shared_ptr<DatePicker> picker;
  std::string reported;
};

// The month the wheels show at rest, as "yyyy-MM", read from their titles.
std::string shownMonth(const PickerView& wheels) {
  const std::string year = wheels.shownTitle(0, wheels.selectedRowInComponent(0));
  const std::string month = wheels.shownTitle(1, wheels.selectedRowInComponent(1));
  const int number = std::stoi(month);
  return year.substr(0, 4) + (number < 10 ? "-0" : "-") + std::to_string(number);
}

TEST(WheelFlickTest, EachWheelOfTheDatePickerCoastsAndRestsOnTheMonthItReports) {
  struct Case {
    const char* name;
    const char* opened;
    int wheel;
    double step;  // points a move, 8 ms apart
    const char* rests;
  };
  const Case cases[] = {
      {"the year wheel flicked up", "2026-05-20", 0, -12, "2033-05"},
      {"the year wheel flicked down", "2026-05-20", 0, 12, "2019-05"},
      {"the month wheel flicked up", "2026-02-20", 1, -12, "2026-09"},
      {"the month wheel flicked down", "2026-11-20", 1, 12, "2026-04"},
  };
  test::ScreenDriver driver;
  test::WheelFlick flick(driver);
  auto screen = std::make_shared<BalanceLogScreen>();
  driver.show(screen);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    screen->open(c.opened);
    driver.advance(DatePicker::kSlideDuration);
    auto& wheels = *screen->picker->pickerView();
    const auto frames = flick.flick(wheels, c.wheel, c.step);
    test::expectMovedToRest(frames, wheels, c.wheel);
    EXPECT_EQ(frames.movingFrames(1 - c.wheel), 0) << "the other wheel stays";
    EXPECT_EQ(shownMonth(wheels), c.rests);
    ASSERT_TRUE(driver.tap("确定"));
    EXPECT_EQ(screen->reported, c.rests) << "what the wheels rest on is what is reported";
    driver.advance(DatePicker::kSlideDuration);
  }
}

TEST(WheelFlickTest, AMonthWheelTheLastYearLeavesShortSlidesToItsOnlyMonth) {
  test::ScreenDriver driver;
  test::WheelFlick flick(driver);
  auto screen = std::make_shared<BalanceLogScreen>();
  driver.show(screen);
  screen->open("2044-08-20");
  driver.advance(DatePicker::kSlideDuration);
  auto& wheels = *screen->picker->pickerView();
  const auto frames = flick.flick(wheels, 0, -12);  // to 2050, which offers January only
  test::expectMovedToRest(frames, wheels, 0);
  EXPECT_EQ(frames.released[1], 7) << "August";
  test::expectMovedToRest(frames, wheels, 1);  // the month wheel slides
  EXPECT_EQ(frames.rest(1), 0);
  EXPECT_EQ(shownMonth(wheels), "2050-01");
  ASSERT_TRUE(driver.tap("确定"));
  EXPECT_EQ(screen->reported, "2050-01");
}

}  // namespace
}  // namespace kit
