// The horizontal tab strip as the article centre and the training videos use it: items from
// a category list, the first selected, a tap reported, colours, reload.
#include "kit/ui/Button.h"
#include "kit/ui/TabStrip.h"
#include "kit/ui/Target.h"
#include "kit/ui/ViewController.h"
#include "support/ScreenDriver.h"
#include "support/WidgetDriver.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

const kit::Color kGrey = kit::Color::rgb(153, 153, 153);
const kit::Color kBlue = kit::Color::rgb(41, 151, 236);

// Serves as both data source and delegate of its strip. The source methods read categories at the
// time of the call, so a test can assign a new list and call reloadData to have the strip take it
// up.
class CategoryScreen : public kit::ViewController, public kit::TabStripDataSource, public kit::TabStripDelegate {
 public:
  // The parameter has the member's name: outside the parentheses categories is the member, inside
  // them it is the parameter, which is moved from.
  explicit CategoryScreen(std::vector<std::string> categories) : categories(std::move(categories)) {}

  void viewDidLoad() override {
    strip = std::make_shared<kit::TabStrip>(kit::Rect(0, 0, 375, 33));
    strip->setTitleColor(kGrey, kit::ControlState::Normal);
    strip->setTitleColor(kBlue, kit::ControlState::Selected);
    strip->setSelectionIndicatorColor(kBlue);
    strip->setBottomTrimHidden(true);
    // No reloadData follows here, yet the tests expect the items to be present once the screen has
    // been shown.
    strip->setDataSource(kit::weakFrom(this));
    strip->setDelegate(kit::weakFrom(this));
    view()->addSubview(strip);
  }
  std::size_t numberOfItemsInTabStrip(kit::TabStrip&) override { return categories.size(); }
  std::string tabStripTitleForItemAtIndex(kit::TabStrip&, std::size_t index) override { return categories[index]; }
  void tabStripDidSelectItemAtIndex(kit::TabStrip&, std::size_t index) override { tapped.push_back(index); }

  std::vector<std::string> categories;
  std::shared_ptr<kit::TabStrip> strip;
  std::vector<std::size_t> tapped;
};

TEST(TabStripTest, ItemsComeFromTheDataSourceTheFirstSelectedAndTapsReportTheirIndex) {
  test::ScreenDriver driver;
  test::WidgetDriver widgets(driver);
  auto screen = std::make_shared<CategoryScreen>(std::vector<std::string>{"产品知识", "销售技巧", "公司新闻"});
  driver.show(screen);
  auto strip = screen->strip;
  ASSERT_EQ(strip->numberOfItems(), 3u);
  EXPECT_EQ(strip->selectedIndex(), 0);
  EXPECT_EQ(strip->itemButtons()[0]->currentTitleColor(), kBlue);
  EXPECT_EQ(strip->itemButtons()[1]->currentTitleColor(), kGrey);
  EXPECT_TRUE(strip->isBottomTrimHidden());
  // The indicator is checked against the button's own x and not a fixed number, so the test does
  // not depend on how wide the titles come out.
  EXPECT_EQ(strip->selectionIndicator()->frame().x(), strip->itemButtons()[0]->frame().x());

  ASSERT_TRUE(driver.tap("公司新闻"));
  EXPECT_EQ(screen->tapped, (std::vector<std::size_t>{2}));
  EXPECT_EQ(strip->selectedIndex(), 2);
  EXPECT_EQ(strip->itemButtons()[2]->currentTitleColor(), kBlue);
  // Selecting the third item must also give the first its normal colour back.
  EXPECT_EQ(strip->itemButtons()[0]->currentTitleColor(), kGrey);
  EXPECT_EQ(strip->selectionIndicator()->frame().x(), strip->itemButtons()[2]->frame().x());
  widgets.tapTab(strip, 2);  // the selected tab again is reported too
  EXPECT_EQ(screen->tapped, (std::vector<std::size_t>{2, 2}));
}

TEST(TabStripTest, ReloadKeepsASelectionInRangeAndAnEmptyListSelectsNothing) {
  test::ScreenDriver driver;
  // Starting from an empty list checks that the strip reports kNoSelection and not index 0, which
  // would point at an item that does not exist.
  auto screen = std::make_shared<CategoryScreen>(std::vector<std::string>{});
  driver.show(screen);
  auto strip = screen->strip;
  EXPECT_EQ(strip->numberOfItems(), 0u);
  EXPECT_EQ(strip->selectedIndex(), kit::TabStrip::kNoSelection);
  EXPECT_TRUE(strip->selectionIndicator()->isHidden());

  // Assigning the list does not tell the strip anything; reloadData does. With nothing selected
  // before, the first item becomes selected.
  screen->categories = {"A", "B", "C"};
  strip->reloadData();
  EXPECT_EQ(strip->selectedIndex(), 0);
  strip->setSelectedIndex(2);
  EXPECT_TRUE(screen->tapped.empty());  // from code: no report
  // Index 2 still exists among four items, so the reload keeps it and does not go back to the
  // first.
  screen->categories = {"A", "B", "C", "D"};
  strip->reloadData();
  EXPECT_EQ(strip->selectedIndex(), 2);
  // Index 2 is now past the end of a list of one, so the selection falls back to 0. The title
  // check shows that the items were read again as well.
  screen->categories = {"A"};
  strip->reloadData();
  EXPECT_EQ(strip->selectedIndex(), 0);
  EXPECT_EQ(strip->titleForItem(0), "A");
}

}  // namespace
