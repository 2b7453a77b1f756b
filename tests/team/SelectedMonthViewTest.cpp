/*
 * Drives the month picker over an open screen, with today pinned to 2016-03-15, and compares the
 * grid with an expected year. The fixture opens a host screen that also serves as the picker's
 * delegate, so a chosen month ends up in its list of picks. Tests then tap the arrows, a month or
 * the cover, and read the cells back through one helper while another builds what they should say.
 * Closing is checked in two stages, because the picker turns transparent at once but leaves its
 * superview only when the hide time has run. The last test needs no screen and checks the month
 * model's texts and equality.
 */
#include "team/SelectedMonthView.h"

#include "TeamScreenTest.h"
#include "kit/ui/Animation.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "team/SelectedMonthCell.h"

#include <algorithm>
#include <vector>

namespace lz::test {
namespace {

class PickerHostScreen : public BaseViewController, public SelectedMonthViewDelegate {
 public:
  void selectedPickerYearMonthModel(const PickerYearMonthModel& model) override { picks.push_back(model); }
  std::vector<PickerYearMonthModel> picks;
};

// What one grid cell shows. The defaulted comparison lets a whole year be checked with a single
// vector equality.
struct MonthCellState {
  std::string text;
  bool available;
  bool selected;
  bool operator==(const MonthCellState&) const = default;
};

class SelectedMonthViewTest : public TeamScreenTest {
 protected:
  void SetUp() override {
    TeamScreenTest::SetUp();
    // Which months are open depends on today, so the date is pinned before a test asks for the
    // current month.
    setToday("2016-03-15");
    host_ = open<PickerHostScreen>();
  }

  std::shared_ptr<SelectedMonthView> showPicker(const PickerYearMonthModel& model, bool withDelegate = true) {
    auto picker = SelectedMonthView::create(kit::Rect(), model);
    // The picker gets only a weak reference, so host_ has to stay alive for a report to arrive.
    if (withDelegate) picker->setDelegate(kit::weakFrom(host_.get()));
    picker->show();
    driver_.pump();
    return picker;
  }

  // The grid's twelve months in order, as shown.
  static std::vector<MonthCellState> months(SelectedMonthView& picker) {
    auto grid = picker.monthCollectionView();
    // Each state is kept with its index path because the order of visibleCells() is not relied on;
    // the sort below puts January first.
    std::vector<std::pair<kit::IndexPath, MonthCellState>> found;
    for (const auto& cell : grid->visibleCells()) {
      auto month = std::dynamic_pointer_cast<SelectedMonthCell>(cell);
      if (!month) continue;
      const bool grey = month->label()->textColor() == kit::Color::lightGrayColor();
      EXPECT_EQ(grey, !month->isUserInteractionEnabled()) << "an inert month is grey, a live one is not";
      found.push_back({*grid->indexPathForCell(*month), {month->label()->text(), month->isUserInteractionEnabled(),
                                                         month->isSelected()}});
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<MonthCellState> states;
    for (const auto& [path, state] : found) states.push_back(state);
    return states;
  }

  // Months up to availableUpTo are live, so 12 opens the whole year and 0 none of it. A selected
  // value of 0 matches no month, as the loop starts at 1. For example, yearOf(2016, 3, 3) has
  // January to March live and March selected.
  static std::vector<MonthCellState> yearOf(long year, long availableUpTo, long selected) {
    std::vector<MonthCellState> states;
    for (long month = 1; month <= 12; ++month) {
      states.push_back({kit::format("%ld年%ld月", year, month), month <= availableUpTo, month == selected});
    }
    return states;
  }

  std::shared_ptr<PickerHostScreen> host_;
};

TEST_F(SelectedMonthViewTest, OpenedOnThisMonthItShowsTheMonthsUpToItAndCoversTheBars) {
  auto picker = showPicker(PickerYearMonthModel::current());
  EXPECT_EQ(picker->superview(), driver_.rootScreen()->view()) << "over the navigation bar too";
  EXPECT_EQ(picker->frame(), kit::Screen::mainScreen().bounds());
  EXPECT_EQ(picker->centerView()->frame().size, (kit::Size{260, 285}));
  EXPECT_EQ(picker->timeSelectedLabel()->text(), "2016年3月");
  EXPECT_EQ(months(*picker), yearOf(2016, 3, 3));
  EXPECT_DOUBLE_EQ(picker->coverView()->alpha(), 1);
  EXPECT_TRUE(picker->centerView()->animationForKey("transform.scale"));

  EXPECT_FALSE(driver_.tap("2016年4月")) << "a later month takes no tap";
  EXPECT_TRUE(host_->picks.empty());
  EXPECT_TRUE(picker->superview());
}

TEST_F(SelectedMonthViewTest, TheArrowsStepTheYearAndTheChosenMonthIsSelectedOnlyInItsYear) {
  auto picker = showPicker(PickerYearMonthModel::current());
  ASSERT_TRUE(driver_.tap(picker->leftButton()));
  EXPECT_EQ(picker->currentSelectedYear(), 2015);
  // A past year is open to December, and nothing is selected because the chosen March belongs to
  // 2016.
  EXPECT_EQ(months(*picker), yearOf(2015, 12, 0));
  EXPECT_EQ(picker->timeSelectedLabel()->text(), "2016年3月") << "the title keeps the chosen month";

  ASSERT_TRUE(driver_.tap(picker->rightButton()));
  // The second tap matters: from 2015 the first one only returns to 2016, and the next reaches
  // 2017, where no month is open yet.
  ASSERT_TRUE(driver_.tap(picker->rightButton()));
  EXPECT_EQ(months(*picker), yearOf(2017, 0, 0));

  ASSERT_TRUE(driver_.tap(picker->leftButton()));
  EXPECT_EQ(months(*picker), yearOf(2016, 3, 3));
}

TEST_F(SelectedMonthViewTest, DecemberOpensEveryMonthOfTheYearAndJanuaryOnlyItself) {
  struct Case {
    const char* today;
    long month;
  };
  for (const Case& c : {Case{"2016-12-31", 12}, Case{"2016-01-01", 1}}) {
    SCOPED_TRACE(c.today);
    setToday(c.today);
    auto picker = showPicker(PickerYearMonthModel::current());
    EXPECT_EQ(months(*picker), yearOf(2016, c.month, c.month));
    // Taken off by hand so that the next pass, with its own date, does not open a second picker
    // over this one.
    picker->removeFromSuperview();
  }
}

TEST_F(SelectedMonthViewTest, AMonthTapReportsItAndThePickerFadesOut) {
  auto picker = showPicker(PickerYearMonthModel::current());
  ASSERT_TRUE(driver_.tap(picker->leftButton()));
  ASSERT_TRUE(driver_.tap("2015年11月"));
  ASSERT_EQ(host_->picks.size(), 1u);
  EXPECT_TRUE(host_->picks[0].isSame(PickerYearMonthModel(2015, 11, true)));
  EXPECT_EQ(picker->timeSelectedLabel()->text(), "2015年11月");
  // The alpha already reads its final 0 while the view is still attached; removal waits for
  // kHideDuration, which the test then lets pass.
  EXPECT_DOUBLE_EQ(picker->alpha(), 0);
  EXPECT_TRUE(picker->superview()) << "still fading";
  driver_.advance(SelectedMonthView::kHideDuration);
  EXPECT_FALSE(picker->superview());
  EXPECT_FALSE(shownPicker());
}

TEST_F(SelectedMonthViewTest, ATapOnTheCoverClosesThePickerWithoutAReport) {
  auto picker = showPicker(PickerYearMonthModel::current());
  // The point has to miss the 260 by 285 centre panel, or the tap would not land on the cover.
  ASSERT_TRUE(driver_.tapAt(kit::Point{20, 600}));
  driver_.advance(SelectedMonthView::kHideDuration);
  EXPECT_FALSE(picker->superview());
  EXPECT_TRUE(host_->picks.empty());
}

TEST_F(SelectedMonthViewTest, AModelThatDiffersInAvailabilityMatchesNoMonth) {
  // Sameness includes the availability flag. The grid's March 2016 is available and this model is
  // not, so no cell is selected and the title stays empty, though January to March are still open.
  auto picker = showPicker(PickerYearMonthModel(2016, 3, false));
  EXPECT_EQ(months(*picker), yearOf(2016, 3, 0));
  EXPECT_EQ(picker->timeSelectedLabel()->text(), "");
}

TEST_F(SelectedMonthViewTest, WithoutADelegateATapOnlyChangesTheTitle) {
  auto picker = showPicker(PickerYearMonthModel::current(), false);
  ASSERT_TRUE(driver_.tap("2016年1月"));
  // Time runs on so that a fade or removal started by the tap would show in the checks below.
  driver_.advance(1);
  EXPECT_EQ(picker->timeSelectedLabel()->text(), "2016年1月");
  EXPECT_TRUE(picker->superview());
  EXPECT_DOUBLE_EQ(picker->alpha(), 1);
}

TEST(PickerYearMonthModelTest, TextsAndSameness) {
  const PickerYearMonthModel march(2017, 3, true);
  EXPECT_EQ(march.shownText(), "3月/2017");
  EXPECT_EQ(march.sentText(), "2017-3");
  EXPECT_EQ(march.titleText(), "2017年3月");
  EXPECT_TRUE(march.isSame(PickerYearMonthModel(2017, 3, true)));
  // Year and month agree here, so the flag alone makes the two models differ.
  EXPECT_FALSE(march.isSame(PickerYearMonthModel(2017, 3, false)));
  EXPECT_FALSE(march.isSame(PickerYearMonthModel(2016, 3, true)));
}

}  // namespace
}  // namespace lz::test
