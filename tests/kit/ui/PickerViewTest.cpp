// The picker view as the region sheet drives it: three columns whose owner takes "the row
// asked last" as its current entry, so the order of title requests decides what is chosen.
#include "kit/foundation/Clock.h"
#include "kit/ui/PickerView.h"
#include "kit/ui/Target.h"
#include "kit/ui/ViewController.h"
#include "support/ScreenDriver.h"
#include "support/WidgetDriver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

struct City {
  std::string name;
  std::vector<std::string> districts;
};
struct Province {
  std::string name;
  std::vector<City> cities;
};

// The region sheet's way: each title request makes that row its column's current entry; a
// province pick resets city and district to the first ones and reloads columns 1 and 2.
class RegionScreen : public kit::ViewController, public kit::PickerViewDataSource, public kit::PickerViewDelegate {
 public:
  void viewDidLoad() override {
    picker = std::make_shared<kit::PickerView>(kit::Rect(5, 300, 365, 240));
    picker->setDelegate(kit::weakFrom(this));
    picker->setDataSource(kit::weakFrom(this));
    view()->addSubview(picker);
  }
  void load(std::vector<Province> tree) {
    provinces = std::move(tree);
    province = 0, city = 0, district = 0;
    picker->reloadAllComponents();
  }
  int numberOfComponentsInPickerView(kit::PickerView&) override { return 3; }
  int pickerViewNumberOfRowsInComponent(kit::PickerView&, int component) override {
    if (provinces.empty()) return 0;
    if (component == 0) return static_cast<int>(provinces.size());
    if (component == 1) return static_cast<int>(cities().size());
    return static_cast<int>(districts().size());
  }
  std::string pickerViewTitleForRowForComponent(kit::PickerView&, int row, int component) override {
    asked.emplace_back(component, row);
    if (component == 0) return provinces[static_cast<std::size_t>(province = row)].name;
    if (component == 1) return cities()[static_cast<std::size_t>(city = row)].name;
    return districts()[static_cast<std::size_t>(district = row)];
  }
  void pickerViewDidSelectRowInComponent(kit::PickerView& view, int row, int component) override {
    if (component == 0) {
      province = row, city = 0, district = 0;
      view.reloadComponent(1);
      view.reloadComponent(2);
    } else if (component == 1) {
      city = row, district = 0;
      view.reloadComponent(2);
    }
  }
  std::string chosen() const {
    return provinces[province].name + " " + provinces[province].cities[city].name + " " +
           provinces[province].cities[city].districts[district];
  }

  std::shared_ptr<kit::PickerView> picker;
  std::vector<Province> provinces;
  std::size_t province = 0, city = 0, district = 0;
  std::vector<std::pair<int, int>> asked;

 private:
  const std::vector<City>& cities() const { return provinces[province].cities; }
  const std::vector<std::string>& districts() const { return cities()[city].districts; }
};

std::vector<Province> tree() {
  std::vector<Province> out;
  for (int p = 0; p < 12; ++p) {
    Province province{std::string("P").append(std::to_string(p)), {}};
    for (int c = 0; c < 10; ++c) {
      City city{province.name + "C" + std::to_string(c), {}};
      for (int d = 0; d < 8; ++d) city.districts.push_back(city.name + "D" + std::to_string(d));
      province.cities.push_back(city);
    }
    out.push_back(province);
  }
  return out;
}

TEST(PickerViewTest, TitlesAreAskedTopDownWithTheSelectedRowLast) {
  test::ScreenDriver driver;
  auto screen = std::make_shared<RegionScreen>();
  driver.show(screen);
  screen->load(tree());
  const int radius = screen->picker->visibleRowRadius();
  EXPECT_EQ(radius, 3);  // 240 points of 32-point rows

  screen->asked.clear();
  screen->picker->selectRow(5, 0);
  // Rows 2..8 around row 5: 2, 3, 4, 6, 7, 8, then 5.
  EXPECT_EQ(screen->asked, (std::vector<std::pair<int, int>>{{0, 2}, {0, 3}, {0, 4}, {0, 6}, {0, 7}, {0, 8}, {0, 5}}));
  EXPECT_EQ(screen->province, 5u);
  EXPECT_EQ(screen->picker->visibleRows(0), (std::vector<int>{2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(screen->picker->shownTitle(0, 5), "P5");

  // At the top the rows above are cut off; the selected row still comes last.
  screen->asked.clear();
  screen->picker->selectRow(0, 2);
  EXPECT_EQ(screen->asked, (std::vector<std::pair<int, int>>{{2, 1}, {2, 2}, {2, 3}, {2, 0}}));
}

TEST(PickerViewTest, WhatIsDrawnAsSelectedIsTheCurrentEntryAfterEachPick) {
  test::ScreenDriver driver;
  test::WidgetDriver widgets(driver);
  auto screen = std::make_shared<RegionScreen>();
  driver.show(screen);
  screen->load(tree());
  EXPECT_EQ(screen->chosen(), "P0 P0C0 P0C0D0");

  ASSERT_TRUE(widgets.pick(screen->picker, 1, 4));
  ASSERT_TRUE(widgets.pick(screen->picker, 2, 6));
  EXPECT_EQ(screen->chosen(), "P0 P0C4 P0C4D6");

  // Another province: columns 1 and 2 keep their selected rows (4 and 6), and the reload's
  // title requests make those rows current again.
  ASSERT_TRUE(widgets.pick(screen->picker, 0, 2));
  EXPECT_EQ(screen->picker->selectedRowInComponent(1), 4);
  EXPECT_EQ(screen->picker->selectedRowInComponent(2), 6);
  EXPECT_EQ(screen->province, 2u);
  EXPECT_EQ(screen->city, 4u);
  EXPECT_EQ(screen->district, 6u);

  EXPECT_FALSE(widgets.pick(screen->picker, 2, 8));  // no such row
  EXPECT_FALSE(widgets.pick(screen->picker, 3, 0));  // no such column
}

TEST(PickerViewTest, SelectedRowsSurviveReloadsAndMoveInsideShorterColumns) {
  test::ScreenDriver driver;
  test::WidgetDriver widgets(driver);
  auto screen = std::make_shared<RegionScreen>();
  driver.show(screen);
  EXPECT_EQ(screen->picker->selectedRowInComponent(0), -1);  // no rows yet
  screen->load(tree());
  EXPECT_EQ(screen->picker->selectedRowInComponent(0), 0);
  widgets.pick(screen->picker, 0, 9);

  auto shorter = tree();
  shorter.resize(4);
  screen->load(shorter);  // a reload with fewer provinces
  EXPECT_EQ(screen->picker->selectedRowInComponent(0), 3);
  EXPECT_EQ(screen->province, 3u);
  screen->load(tree());
  EXPECT_EQ(screen->picker->selectedRowInComponent(0), 3);

  screen->load({});
  EXPECT_EQ(screen->picker->selectedRowInComponent(1), -1);
  EXPECT_TRUE(screen->picker->shownTitles(0).empty());
  screen->load(tree());
  EXPECT_EQ(screen->picker->selectedRowInComponent(0), 0);
}

TEST(PickerViewTest, APickerOffScreenCannotBePicked) {
  test::ScreenDriver driver;
  test::WidgetDriver widgets(driver);
  auto screen = std::make_shared<RegionScreen>();
  driver.show(screen);
  screen->load(tree());
  screen->picker->setHidden(true);
  EXPECT_FALSE(widgets.pick(screen->picker, 0, 1));
  EXPECT_EQ(screen->picker->selectedRowInComponent(0), 0);
}

}  // namespace

// A finger on a row drawn around the selected one turns the wheel there, as a pick does.
TEST(PickerViewTest, ATapOnARowAboveOrBelowPicksIt) {
  test::ScreenDriver driver;
  auto screen = std::make_shared<RegionScreen>();
  driver.show(screen);
  screen->load(tree());
  screen->picker->selectRow(5, 0);
  screen->province = 5;
  const kit::Rect place = screen->picker->convertRectToView(screen->picker->bounds(), nullptr);
  const double column = place.width() / 3;
  const double middle = place.midY();
  const double row = kit::PickerView::kRowHeight;

  ASSERT_TRUE(driver.tapAt({place.minX() + column / 2, middle + 2 * row}));
  EXPECT_EQ(screen->picker->selectedRowInComponent(0), 7);
  EXPECT_EQ(screen->picker->shownPosition(0, kit::Clock::now()), 5) << "it slides there from where it was";
  EXPECT_TRUE(screen->picker->isSettling(0, kit::Clock::now()));
  EXPECT_EQ(screen->chosen(), "P7 P7C0 P7C0D0") << "told like a pick: the other columns start again";
  ASSERT_TRUE(driver.tapAt({place.minX() + 2.5 * column, middle - row}));
  EXPECT_EQ(screen->picker->selectedRowInComponent(2), 0) << "nothing above the first row";
  ASSERT_TRUE(driver.tapAt({place.minX() + 1.5 * column, middle + row}));
  EXPECT_EQ(screen->picker->selectedRowInComponent(1), 1);
  EXPECT_EQ(screen->chosen(), "P7 P7C1 P7C1D0");

  screen->asked.clear();
  driver.tapAt({place.minX() + 1.5 * column, middle + 4});
  EXPECT_EQ(screen->picker->selectedRowInComponent(1), 1) << "the selected row stays";
  EXPECT_TRUE(screen->asked.empty()) << "and nothing is drawn again";
}

// What code selects moves a wheel as it says (sliding when animated, at once otherwise), but a
// wheel already settling on the selected row settles on; a reload that shortens a column slides
// its selection to the new last row.
TEST(PickerViewTest, ASelectionFromCodeSlidesWhenAnimatedAndLetsASettleOnItsRowGoOn) {
  struct Case {
    const char* name;
    std::function<void(RegionScreen&)> act;
    double shownAfter;  // where the wheel shows right after
    bool slides;
    int rests;
  };
  // From row 2 at rest; a finger turns it 1.5 rows and lets go at 768 points a second upwards,
  // so it settles from 3.5 on row 6.
  auto flick = [](RegionScreen& screen) {
    screen.picker->dragWheel(0, -48);
    screen.picker->releaseWheel(0, -768);
  };
  const Case cases[] = {
      {"animated, to another row", [](RegionScreen& s) { s.picker->selectRow(6, 0, true); }, 2, true, 6},
      {"at once, to another row", [](RegionScreen& s) { s.picker->selectRow(6, 0, false); }, 6, false, 6},
      {"the row a flick settles on, at once",
       [&](RegionScreen& s) {
         flick(s);
         s.picker->selectRow(6, 0, false);
       },
       3.5, true, 6},
      {"the row a flick settles on, after a reload",
       [&](RegionScreen& s) {
         flick(s);
         s.picker->reloadAllComponents();
         s.picker->selectRow(6, 0, true);
       },
       3.5, true, 6},
      {"another row than a flick settles on, at once",
       [&](RegionScreen& s) {
         flick(s);
         s.picker->selectRow(1, 0, false);
       },
       1, false, 1},
      {"a reload with only two provinces",
       [](RegionScreen& s) {
         auto shorter = tree();
         shorter.resize(2);
         s.load(shorter);
       },
       2, true, 1},
  };
  test::ScreenDriver driver;
  auto screen = std::make_shared<RegionScreen>();
  driver.show(screen);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    screen->load(tree());
    screen->picker->selectRow(2, 0);
    c.act(*screen);
    auto& picker = *screen->picker;
    EXPECT_EQ(picker.selectedRowInComponent(0), c.rests) << "the selection is the row at once";
    EXPECT_DOUBLE_EQ(picker.shownPosition(0, kit::Clock::now()), c.shownAfter);
    EXPECT_EQ(picker.isSettling(0, kit::Clock::now()), c.slides);
    driver.advance(kit::PickerView::kSettleSeconds / 2);
    if (c.slides) {
      const double midway = picker.shownPosition(0, kit::Clock::now());
      EXPECT_GT(std::abs(midway - c.shownAfter), 0.5) << "on its way";
      EXPECT_GT(std::abs(c.rests - c.shownAfter), std::abs(c.rests - midway));
    }
    driver.advance(kit::PickerView::kSettleSeconds / 2);
    EXPECT_DOUBLE_EQ(picker.shownPosition(0, kit::Clock::now()), c.rests);
    EXPECT_EQ(screen->chosen().substr(0, 3), std::string("P").append(std::to_string(c.rests)).append(" "))
        << "the row asked last is the one shown";
  }
}
