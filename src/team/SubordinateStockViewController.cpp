/*
 * Shows one of two stock lists with the same table and paging code; isParent_ picks the title and
 * the request. The first call of stockTableView() wires list_ and starts the first refresh, which
 * leads through loadPage() to sendPage(). An accepted reply goes into list_, and the table is
 * reloaded from it.
 */
#include "team/SubordinateStockViewController.h"
#include "screen/Palette.h"

#include "api/TeamRequests.h"
#include "app/records/SessionStore.h"
#include "kit/ui/ConstraintMaker.h"
#include "screen/Lazy.h"
#include "screen/PageStyle.h"
#include "team/StockTableViewCell.h"
#include "team/TeamStyle.h"

namespace lz {

void SubordinateStockViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  view()->addSubview(stockTableView());
  layoutPageSubviews();
}

void SubordinateStockViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  view()->setBackgroundColor(palette::kPage);
  setupBackButton();
  setTitle(isParent_ ? "我的直属下级库存" : "其他进货下级库存");
}

void SubordinateStockViewController::layoutPageSubviews() {
  auto root = view();
  stockTableView()->makeConstraints([&](kit::ConstraintMaker& make) { make.edges().equalTo(root); });
}

// The first page loads once the list is on screen.
const std::shared_ptr<kit::TableView>& SubordinateStockViewController::stockTableView() {
  return lazy(stockTableView_, [&] {
    auto table = std::make_shared<kit::TableView>(kit::Rect(), kit::TableViewStyle::Plain);
    table->setBackgroundColor(palette::kPage);
    table->setDelegate(kit::weakFrom(this));
    table->setDataSource(kit::weakFrom(this));
    table->setSeparatorStyle(kit::TableViewCellSeparatorStyle::None);
    auto header = kit::RefreshHeader::attach(table, kit::RefreshStyle::StateText);
    auto footer = kit::RefreshFooter::attach(table, kit::RefreshFooter::Trigger::PullPastEnd);
    list_.setLoader([this](const StockList::Page& page) { loadPage(page); });
    list_.attach(header, footer);
    // Last, because it sets off the first load, which needs the loader and both strips in place on
    // list_.
    header->beginRefreshing();
    return table;
  });
}

void SubordinateStockViewController::loadPage(const StockList::Page& page) {
  // The flag is read again for each page, so changing it after page 1 would append the other kind
  // of records to the same list.
  if (isParent_) {
    sendPage<GetParentUserStockApi>(page);
  } else {
    sendPage<GetStockUserStockApi>(page);
  }
}

// A refusal or a failure keeps the rows and the page counter; either strip ends its refreshing.
template <class Api>
void SubordinateStockViewController::sendPage(const StockList::Page& page) {
  const std::string userId = SessionStore::text(SessionStore::shared().userId());
  list_.road(*this, page, std::make_shared<Api>(userId, kit::format("%ld", page.number)))
      .progress("加载中...")
      .onDone([page](SubordinateStockViewController& self, Api& api) {
        // A reply whose data is no array applies as an empty page.
        self.list_.apply(page, TeamStyle::dataRows(api.result()));
        self.stockTableView()->reloadData();
      })
      .start();
}

long SubordinateStockViewController::tableViewNumberOfRowsInSection(kit::TableView&, long) {
  return static_cast<long>(list_.rows().size());
}

std::shared_ptr<kit::TableViewCell> SubordinateStockViewController::tableViewCellForRowAtIndexPath(
    kit::TableView& tableView, const kit::IndexPath& indexPath) {
  auto cell = tableView.dequeueReusableCell<StockTableViewCell>(StockTableViewCell::kReuseIdentifier);
  // A cell taken from the reuse queue may still hold an earlier row, which configureForCell() has
  // to replace.
  if (!cell) cell = std::make_shared<StockTableViewCell>();
  cell->setSelectionStyle(kit::TableViewCellSelectionStyle::None);
  const auto& rows = list_.rows();
  // The sign is tested before the cast, as a negative row would turn into a huge unsigned number.
  // With 20 rows, row 19 is filled and row 20 leaves the cell unconfigured.
  if (indexPath.row >= 0 && static_cast<std::size_t>(indexPath.row) < rows.size()) {
    cell->configureForCell(rows[static_cast<std::size_t>(indexPath.row)]);
  }
  return cell;
}

double SubordinateStockViewController::tableViewHeightForRowAtIndexPath(kit::TableView&, const kit::IndexPath&) {
  return StockTableViewCell::kRowHeight;
}

}  // namespace lz
