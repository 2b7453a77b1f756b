// The empty-list placeholder as the cart (image, title, button) and the order lists (text
// only, the list still pulled to refresh) use it, on a table and on a grid.
#include "kit/ui/Button.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/EmptyListPlaceholder.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/RefreshHeader.h"
#include "kit/ui/TableView.h"
#include "kit/ui/Target.h"
#include "kit/ui/ViewController.h"
#include "support/ScreenDriver.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A screen whose table takes its row count and cell texts from `rows`. Changing `rows` alone tells
// the table nothing: a test sets it, calls reloadData() and pumps, and then looks at whether the
// placeholder is there.
class OrderListScreen : public kit::ViewController, public kit::TableViewDataSource {
 public:
  void viewDidLoad() override {
    table = std::make_shared<kit::TableView>(kit::Rect(0, 41, 375, 560), kit::TableViewStyle::Grouped);
    // The screen owns the table, so the table gets a weak reference back. weakFrom needs the
    // screen to be held by a shared_ptr already, as the test's make_shared sees to.
    table->setDataSource(kit::weakFrom(this));
    view()->addSubview(table);
    auto header = kit::RefreshHeader::attach(table);
    header->setRefreshingTarget(this, &OrderListScreen::refreshData);
    empty = kit::EmptyListPlaceholder::attach(table);
    empty->setTitle("当前没有订单哦~");
    empty->titleLabel()->setFont(kit::Font::boldSystemFontOfSize(14));
  }
  void refreshData() { ++refreshes; }
  long tableViewNumberOfRowsInSection(kit::TableView&, long) override { return static_cast<long>(rows.size()); }
  std::shared_ptr<kit::TableViewCell> tableViewCellForRowAtIndexPath(kit::TableView& view, const kit::IndexPath& path) override {
    auto cell = view.dequeueReusableCellWithIdentifier("order", path);
    // The row count comes from the same vector, so the index is in range as long as each change to
    // `rows` is followed by a reload.
    cell->textLabel()->setText(rows[static_cast<std::size_t>(path.row)]);
    return cell;
  }

  // This and `empty` are null until viewDidLoad has run, so the tests touch them only after
  // driver.show().
  std::shared_ptr<kit::TableView> table;
  std::shared_ptr<kit::EmptyListPlaceholder> empty;
  std::vector<std::string> rows;
  int refreshes = 0;
};

TEST(EmptyListPlaceholderTest, ShowsWhileTheListHasNoRowsAndTheListStillPullsToRefresh) {
  test::ScreenDriver driver;
  auto screen = std::make_shared<OrderListScreen>();
  driver.show(screen);
  EXPECT_TRUE(driver.isShown("当前没有订单哦~"));
  EXPECT_TRUE(screen->empty->isShowing());

  ASSERT_TRUE(driver.tap("当前没有订单哦~"));  // taken by the placeholder, which does nothing
  // The placeholder lies over the table and has just taken a tap, yet the pull must still reach
  // the refresh header: one pull, one call of refreshData.
  ASSERT_TRUE(driver.pullDown(screen->table));
  EXPECT_EQ(screen->refreshes, 1);

  screen->rows = {"订单1", "订单2"};
  screen->table->reloadData();
  driver.pump();
  EXPECT_FALSE(driver.isShown("当前没有订单哦~"));
  EXPECT_TRUE(driver.isShown("订单1"));

  // Emptying the list again checks that the placeholder comes back after being hidden, not only on
  // the first load.
  screen->rows.clear();
  screen->table->reloadData();
  driver.pump();
  EXPECT_TRUE(driver.isShown("当前没有订单哦~"));
}

class CartScreen : public kit::ViewController, public kit::CollectionViewDataSource {
 public:
  void viewDidLoad() override {
    auto layout = std::make_shared<kit::CollectionViewFlowLayout>();
    layout->setItemSize(kit::Size{100, 100});
    grid = std::make_shared<kit::CollectionView>(kit::Rect(0, 0, 375, 600), layout);
    grid->setDataSource(kit::weakFrom(this));
    view()->addSubview(grid);
    empty = kit::EmptyListPlaceholder::attach(grid);
    empty->setImage(kit::Image::named("shopCart_Icon"));
    empty->setTitle("购物车还是空的");
    empty->setButtonTitle("去首页逛逛");
    empty->button()->setBackgroundImage(kit::Image::named("goShopping_button"));
    empty->setBackgroundColor(kit::Color::whiteColor());
    // Negative is up: in a grid 600 high the group's middle goes from 300 to 236.
    empty->setVerticalOffset(-64);
    // The screen owns the placeholder, which keeps this action. Capturing a shared_ptr would close
    // a ring and neither would be freed, so the action locks a weak one and does nothing once the
    // screen is gone.
    std::weak_ptr<CartScreen> weak = std::static_pointer_cast<CartScreen>(shared_from_this());
    empty->setButtonAction([weak] {
      if (auto self = weak.lock()) ++self->homeTaps;
    });
  }
  long collectionViewNumberOfItemsInSection(kit::CollectionView&, long) override { return items; }
  std::shared_ptr<kit::CollectionViewCell> collectionViewCellForItemAtIndexPath(kit::CollectionView& view,
                                                                              const kit::IndexPath& path) override {
    return view.dequeueReusableCellWithReuseIdentifier("cell", path);
  }

  std::shared_ptr<kit::CollectionView> grid;
  std::shared_ptr<kit::EmptyListPlaceholder> empty;
  // Zero at first, so the placeholder shows as soon as the screen does.
  long items = 0;
  int homeTaps = 0;
};

TEST(EmptyListPlaceholderTest, AGridShowsImageTitleAndAButtonMovedUpFromTheCentre) {
  test::ScreenDriver driver;
  auto screen = std::make_shared<CartScreen>();
  driver.show(screen);
  ASSERT_TRUE(screen->empty->isShowing());
  ASSERT_TRUE(driver.isShown("购物车还是空的"));
  const auto image = screen->empty->imageView()->frame();
  const auto title = screen->empty->titleLabel()->frame();
  const auto button = screen->empty->button()->frame();
  // Strictly less, so the parts may not even touch: a gap is required between image and title, and
  // between title and button.
  EXPECT_LT(image.maxY(), title.minY());
  EXPECT_LT(title.maxY(), button.minY());
  // The group's middle lies 64 points above the list's middle.
  EXPECT_DOUBLE_EQ((image.minY() + button.maxY()) / 2, screen->grid->bounds().height() / 2 - 64);

  ASSERT_TRUE(driver.tap("去首页逛逛"));
  EXPECT_EQ(screen->homeTaps, 1);

  // Set while the placeholder is showing, this must stop the grid's scrolling at once, with no
  // reload or pump between.
  screen->empty->setAllowsScroll(false);
  EXPECT_FALSE(screen->grid->isScrollEnabled());
  screen->items = 3;
  screen->grid->reloadData();
  driver.pump();
  EXPECT_FALSE(screen->empty->isShowing());
  EXPECT_TRUE(screen->grid->isScrollEnabled());  // scrolling comes back with the rows
}

}  // namespace
