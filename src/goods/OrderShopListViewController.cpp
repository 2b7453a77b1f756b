/*
 * Shows a list of goods lines in a single table that fills the screen. The lines are handed in
 * through setGoodsArray(), which only stores them and does not reload the table, so they should be
 * set before the screen loads. The table then asks this controller for the row count and fills
 * each cell from the line of the same index.
 */
#include "goods/OrderShopListViewController.h"

#include "goods/OrderShopListTableViewCell.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/Target.h"
#include "screen/Lazy.h"
#include "screen/PageStyle.h"

namespace lz {

void OrderShopListViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  view()->addSubview(goodsTableView());
  // The getter in the line above has built the table and it is already a subview, so the field can
  // be used and tied to view().
  goodsTableView_->makeConstraints([&](kit::ConstraintMaker& make) { make.edges().equalTo(view()); });
}

void OrderShopListViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  PageStyle::showBar(*this, "产品清单");
}

const std::shared_ptr<kit::TableView>& OrderShopListViewController::goodsTableView() {
  return lazy(goodsTableView_, [this] {
    auto table = std::make_shared<kit::TableView>();
    table->setBackgroundColor(kit::Color::rgb(248, 248, 248));
    table->setSeparatorStyle(kit::TableViewCellSeparatorStyle::None);
    table->setRowHeight(110);
    table->registerClass<OrderShopListTableViewCell>(kCellIdentifier);
    table->setDataSource(kit::weakFrom(this));
    table->setDelegate(kit::weakFrom(this));
    return table;
  });
}

long OrderShopListViewController::tableViewNumberOfRowsInSection(kit::TableView&, long) {
  // Anything but an array counts as no rows, so no cell is asked for then.
  return goodsArray_.is_array() ? static_cast<long>(goodsArray_.size()) : 0;
}

std::shared_ptr<kit::TableViewCell> OrderShopListViewController::tableViewCellForRowAtIndexPath(
    kit::TableView& tableView, const kit::IndexPath& indexPath) {
  auto cell = tableView.dequeueReusableCell<OrderShopListTableViewCell>(kCellIdentifier);
  // Covers the case that the table has no cell to hand out.
  if (!cell) cell = std::make_shared<OrderShopListTableViewCell>(kit::TableViewCellStyle::Default, kCellIdentifier);
  cell->configureForCell(kit::element(goodsArray_, static_cast<std::size_t>(indexPath.row)));
  return cell;
}

}  // namespace lz
