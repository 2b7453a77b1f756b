// Tables and grids: cells only for the rows in view, real reuse, selection by tap, and a
// reused cell's button acting for its new record only.
#include "kit/ui/Button.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"
#include "kit/ui/ViewController.h"
#include "support/ScreenDriver.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A cell with a button that a screen points at the row's record.
class OrderCell : public kit::TableViewCell {
 public:
  // The button covers x 250 to 350 of the row, which leaves the text on the left free for taps
  // that select the row.
  OrderCell(kit::TableViewCellStyle style, std::string id) : kit::TableViewCell(style, std::move(id)) {
    button = std::make_shared<kit::Button>(kit::Rect(250, 5, 100, 34));
    button->setTitle("取消订单");
    contentView()->addSubview(button);
  }
  // Counts how often the cell is handed out again; the tests read a count above zero as proof that
  // a cell served an earlier row.
  void prepareForReuse() override {
    kit::TableViewCell::prepareForReuse();
    ++reuses;
  }
  std::shared_ptr<kit::Button> button;
  int reuses = 0;
};

// Acts as its own table's data source and delegate: one tall row in section 0, forty in section 1.
// Cancelled orders and selected paths are kept in lists, so a test can check both what happened
// and that nothing else did.
class OrdersScreen : public kit::ViewController, public kit::TableViewDataSource, public kit::TableViewDelegate {
 public:
  void viewDidLoad() override {
    kit::ViewController::viewDidLoad();
    setEdgesForExtendedLayout(kit::RectEdge::None);
    table = std::make_shared<kit::TableView>(view()->bounds(), kit::TableViewStyle::Grouped);
    table->registerClass<OrderCell>("OrderCell");
    view()->addSubview(table);
    // The screen owns the table, so the table gets only weak handles back; strong ones would keep
    // both alive forever.
    table->setDataSource(kit::weakFrom(this));
    table->setDelegate(kit::weakFrom(this));
  }
  // The frame given in viewDidLoad comes from the bounds at that time, so the table is fitted
  // again after each layout of the view.
  void viewDidLayoutSubviews() override { table->setFrame(view()->bounds()); }

  long numberOfSectionsInTableView(kit::TableView&) override { return 2; }
  long tableViewNumberOfRowsInSection(kit::TableView&, long section) override { return section == 0 ? 1 : 40; }
  std::shared_ptr<kit::TableViewCell> tableViewCellForRowAtIndexPath(kit::TableView& tableView,
                                                                     const kit::IndexPath& path) override {
    auto cell = tableView.dequeueReusableCell<OrderCell>("OrderCell");
    const std::string order = "订单" + std::to_string(path.section) + "-" + std::to_string(path.row);
    cell->textLabel()->setText(order);
    // A reused cell still carries the action of its earlier row. Without this, one tap would
    // cancel the old order as well as the new one.
    cell->button->removeAllTargets();
    // The screen owns the table, which holds the cell, its button and this action; a strong
    // capture would close that circle. The order is captured by value, so the action keeps its own
    // record.
    std::weak_ptr<OrdersScreen> weak = kit::weakFrom(this);
    cell->button->addAction([weak, order] {
      if (auto self = weak.lock()) self->cancelled.push_back(order);
    }, kit::ControlEvent::TouchUpInside);
    ++cellsMade;
    return cell;
  }
  double tableViewHeightForRowAtIndexPath(kit::TableView&, const kit::IndexPath& path) override {
    return path.section == 0 ? 100 : 50;
  }
  // Notes the row and clears the selection at once, so the table has no selected row after a tap.
  void tableViewDidSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& path) override {
    selected.push_back(path);
    tableView.deselectRowAtIndexPath(path, true);
  }

  std::shared_ptr<kit::TableView> table;
  std::vector<std::string> cancelled;
  std::vector<kit::IndexPath> selected;
  int cellsMade = 0;
};

TEST(TableViewTest, OnlyRowsInViewHaveCellsAndScrolledOutCellsAreReused) {
  test::ScreenDriver driver;
  auto screen = std::make_shared<OrdersScreen>();
  driver.show(screen);
  auto& table = *screen->table;
  EXPECT_EQ(table.numberOfRowsInSection(1), 40);
  // 18 + 100 + 18 of section 0, then section 1's header and its rows of 50.
  EXPECT_EQ(table.rectForRowAtIndexPath({1, 0}), kit::Rect(0, 18 + 100 + 18 + 18, 375, 50));
  // The sum is 2172: section 1's first row starts at 154, its forty rows take 2000, and 18 points
  // follow the last one.
  EXPECT_EQ(table.contentSize().height, 18 + 100 + 18 + 18 + 40 * 50 + 18);
  const auto firstScreen = table.visibleCells().size();
  // On a 667-point table, rows 0 to 10 of section 1 show, the last one in part, and with the row
  // of section 0 that makes 12 cells for 41 rows.
  EXPECT_LT(firstScreen, 15u);
  EXPECT_TRUE(driver.isShown("订单1-0"));
  EXPECT_FALSE(driver.isShown("订单1-30"));

  // Row 30 starts at 154 + 30 * 50 = 1654, but a 667-point table can scroll only to 2172 - 667 =
  // 1505, so the row shows below the top edge.
  table.scrollToRowAtIndexPath({1, 30}, kit::TableViewScrollPosition::Top, false);
  driver.pump();
  EXPECT_TRUE(driver.isShown("订单1-30"));
  EXPECT_FALSE(driver.isShown("订单1-0"));
  int reused = 0;
  for (auto& cell : table.visibleCells()) reused += std::static_pointer_cast<OrderCell>(cell)->reuses;
  EXPECT_GT(reused, 0);
  // At offset 1505 rows 27 to 39 show, 13 cells against 12 at the start, hence the one extra
  // allowed.
  EXPECT_LE(table.visibleCells().size(), firstScreen + 1);
}

TEST(TableViewTest, ReusedCellButtonActsForItsNewRecordAndRowTapSelects) {
  test::ScreenDriver driver;
  auto screen = std::make_shared<OrdersScreen>();
  driver.show(screen);
  screen->table->scrollToRowAtIndexPath({1, 25}, kit::TableViewScrollPosition::Top, false);
  driver.pump();
  auto cell = std::static_pointer_cast<OrderCell>(screen->table->cellForRowAtIndexPath({1, 25}));
  ASSERT_TRUE(cell);
  EXPECT_GT(cell->reuses, 0);  // a cell first made for an earlier row
  EXPECT_TRUE(driver.tap(cell->button));
  // Comparing the whole list also proves that no action of an earlier row ran with this one.
  EXPECT_EQ(screen->cancelled, (std::vector<std::string>{"订单1-25"}));
  EXPECT_TRUE(screen->selected.empty());  // the button kept the tap

  // Taps the row's text, which lies outside the button, so the touch selects the row.
  EXPECT_TRUE(driver.tap("订单1-26"));
  EXPECT_EQ(screen->selected, (std::vector<kit::IndexPath>{{1, 26}}));
  EXPECT_FALSE(screen->table->indexPathForSelectedRow());  // deselected by the delegate
}

// Without a registered class the lookup by identifier alone gives null, while the one with an
// index path still makes a cell carrying that identifier.
TEST(TableViewTest, DequeueFallsBackWhenNothingIsRegistered) {
  kit::TableView table(kit::Rect(0, 0, 320, 480));
  EXPECT_EQ(table.dequeueReusableCellWithIdentifier("contactCell"), nullptr);
  auto cell = table.dequeueReusableCellWithIdentifier("contactCell", kit::IndexPath{0, 0});
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->reuseIdentifier(), "contactCell");
  // The Value1 style puts the detail text at the right edge with a 15-point margin, so it ends at
  // 305. The title must stop before the detail starts, give or take half a point.
  kit::TableViewCell value1(kit::TableViewCellStyle::Value1, "id");
  value1.textLabel()->setText("电    话：%@");
  value1.detailTextLabel()->setText("138");
  value1.setFrame(kit::Rect(0, 0, 320, 50));
  value1.layoutIfNeeded();
  EXPECT_EQ(value1.detailTextLabel()->frame().maxX(), 320 - 15);
  EXPECT_LT(value1.textLabel()->frame().maxX(), value1.detailTextLabel()->frame().minX() + 0.5);
}

TEST(TableViewTest, PullDownAndUpDragPastTheEdgesAndSpringBack) {
  test::ScreenDriver driver;
  auto screen = std::make_shared<OrdersScreen>();
  driver.show(screen);
  std::vector<double> offsets;
  // Reads the offset as the drag ends, while the table is still pulled past its edge; by the time
  // the driver returns it has sprung back.
  screen->table->addScrollObserver([&](kit::ScrollView& scroll, kit::ScrollEvent event) {
    if (event == kit::ScrollEvent::DidEndDragging) offsets.push_back(scroll.contentOffset().y);
  });
  EXPECT_TRUE(driver.pullDown(screen->table, 80));
  EXPECT_TRUE(driver.pullUp(screen->table, 80));
  ASSERT_EQ(offsets.size(), 2u);
  // The table follows the finger point for point past its edge, so a pull of 80 gives exactly -80.
  EXPECT_NEAR(offsets[0], -80, 1e-9);
  EXPECT_NEAR(offsets[1], screen->table->maximumContentOffset().y + 80, 1e-9);
  EXPECT_EQ(screen->table->contentOffset().y, screen->table->maximumContentOffset().y);
}

class MonthCell : public kit::CollectionViewCell {
 public:
  MonthCell() {
    label = std::make_shared<kit::Label>();
    contentView()->addSubview(label);
  }
  // The base class lays out first, so the label takes the content view's current bounds.
  void layoutSubviews() override {
    kit::CollectionViewCell::layoutSubviews();
    label->setFrame(contentView()->bounds());
  }
  std::shared_ptr<kit::Label> label;
};

class MonthGrid : public kit::View, public kit::CollectionViewDataSource, public kit::CollectionViewDelegateFlowLayout {
 public:
  // A factory and not a constructor, because the weak handles given to the collection need a grid
  // that a shared pointer already owns.
  static std::shared_ptr<MonthGrid> create() {
    auto grid = std::make_shared<MonthGrid>();
    auto layout = std::make_shared<kit::CollectionViewFlowLayout>();
    layout->setItemSize(kit::Size{80, 40});
    layout->setSectionInset(kit::EdgeInsets{10, 10, 10, 10});
    grid->collection = std::make_shared<kit::CollectionView>(kit::Rect(0, 0, 300, 300), layout);
    grid->collection->registerClass<MonthCell>("MonthCell");
    grid->collection->setDataSource(kit::weakFrom(grid.get()));
    grid->collection->setDelegate(kit::weakFrom(grid.get()));
    grid->addSubview(grid->collection);
    return grid;
  }
  // Twelve items, three to a line, make four lines.
  long collectionViewNumberOfItemsInSection(kit::CollectionView&, long) override { return 12; }
  std::shared_ptr<kit::CollectionViewCell> collectionViewCellForItemAtIndexPath(kit::CollectionView& view,
                                                                                const kit::IndexPath& path) override {
    auto cell = view.dequeueReusableCell<MonthCell>("MonthCell", path);
    // Items count from 0 and months from 1, so item 1 reads "2月".
    cell->label->setText(std::to_string(path.item() + 1) + "月");
    // Set for every item, on or off, because a reused cell would otherwise keep the setting of the
    // month it showed before.
    cell->setUserInteractionEnabled(path.item() < 3);  // later months are not available yet
    return cell;
  }
  void collectionViewDidSelectItemAtIndexPath(kit::CollectionView&, const kit::IndexPath& path) override {
    picked.push_back(path.item());
  }
  std::shared_ptr<kit::CollectionView> collection;
  std::vector<long> picked;
};

TEST(CollectionViewTest, FlowLayoutFillsLinesAndATapSelectsOnlyAvailableItems) {
  test::ScreenDriver driver;
  auto screen = std::make_shared<kit::ViewController>();
  driver.show(screen);
  auto grid = MonthGrid::create();
  grid->setFrame(kit::Rect(0, 100, 300, 300));
  screen->view()->addSubview(grid);
  driver.pump();
  auto& collection = *grid->collection;
  // Three items of 80 fit in 280 points: spread over the line, 20 apart.
  auto third = collection.cellForItemAtIndexPath({0, 2});
  ASSERT_TRUE(third);
  // Three items take 240 of the 280 points, and the other 40 make two gaps of 20, so the third
  // starts at 10 + 2 * (80 + 20) = 210.
  EXPECT_EQ(third->frame(), kit::Rect(210, 10, 80, 40));
  EXPECT_EQ(collection.cellForItemAtIndexPath({0, 3})->frame(), kit::Rect(10, 60, 80, 40));
  // The height is 210, less than the collection's 300, so all twelve cells are in view at once.
  EXPECT_EQ(collection.contentSize(), (kit::Size{300, 10 + 4 * 40 + 3 * 10 + 10}));
  EXPECT_EQ(collection.visibleCells().size(), 12u);

  EXPECT_TRUE(driver.tap("2月"));
  driver.tap("5月");  // does not take touches
  EXPECT_EQ(grid->picked, (std::vector<long>{1}));
  EXPECT_EQ(collection.indexPathsForSelectedItems(), (std::vector<kit::IndexPath>{{0, 1}}));
  // Selecting item 0 also drops item 1, as the collection keeps one selection at a time.
  collection.selectItemAtIndexPath({0, 0}, true, kit::CollectionViewScrollPosition::None);
  EXPECT_EQ(grid->picked.size(), 1u);  // from code: the delegate hears nothing
  EXPECT_TRUE(collection.cellForItemAtIndexPath({0, 0})->isSelected());
  EXPECT_FALSE(collection.cellForItemAtIndexPath({0, 1})->isSelected());

  // A reload hands the same cells out again.
  std::vector<kit::CollectionViewCell*> before;
  // The pointers serve only as identities to compare after the reload.
  for (auto& cell : collection.visibleCells()) before.push_back(cell.get());
  collection.reloadData();
  driver.pump();
  int again = 0;
  // Each cell adds 1 if it was there before the reload and 0 if not, so 12 means that none was
  // newly made.
  for (auto& cell : collection.visibleCells()) again += std::count(before.begin(), before.end(), cell.get());
  EXPECT_EQ(again, 12);
}

}  // namespace
