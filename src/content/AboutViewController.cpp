/*
 * Shows a two-row table: the app's version, and an entry that opens a QQWebViewController. The
 * table is put in place once when the view loads, while the page style and the rows are set again
 * on each appearance. Reloading makes the table ask this controller, its data source and delegate,
 * for the row count and cells.
 */
#include "content/AboutViewController.h"

#include "content/ContentStyle.h"
#include "content/QQWebViewController.h"
#include "kit/ui/Application.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "screen/Lazy.h"
#include "screen/PageStyle.h"
#include "screen/Palette.h"

namespace lz {

namespace {

// These indexes must match the order in which loadData() fills goodsArray_: the cell's version
// text and the tap handling go by row number, not by the row's title.
constexpr long kAboutVersionRow = 0;
constexpr long kAboutUsageRow = 1;

}  // namespace

void AboutViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  auto root = view();
  root->addSubview(goodsTableView());
  // The table has to be in `root` already, because constraints between two views need them in the
  // same hierarchy.
  goodsTableView()->makeConstraints([&](kit::ConstraintMaker& make) { make.edges().equalTo(root); });
}

void AboutViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  setupConfigureView();
  loadData();
}

void AboutViewController::setupConfigureView() {
  view()->setBackgroundColor(palette::kPage);
  PageStyle::showBar(*this, "关于岚芷云集");
}

void AboutViewController::loadData() {
  goodsArray_ = {{{"text", "版本号"}}, {{"text", "使用说明"}}};
  goodsTableView()->reloadData();
}

long AboutViewController::tableViewNumberOfRowsInSection(kit::TableView&, long) {
  return static_cast<long>(goodsArray_.size());
}

std::shared_ptr<kit::TableViewCell> AboutViewController::tableViewCellForRowAtIndexPath(
    kit::TableView& tableView, const kit::IndexPath& indexPath) {
  auto cell = tableView.dequeueReusableCellWithIdentifier(kReuseIdentifier);
  if (!cell) {
    cell = std::make_shared<kit::TableViewCell>(kit::TableViewCellStyle::Value1, kReuseIdentifier);
    cell->textLabel()->setTextColor(ContentStyle::kDarkTextColor);
  }
  // A dequeued cell still carries what its last row set, so the accessory and detail text are put
  // back to the defaults before the version row overrides them.
  cell->setAccessoryType(kit::TableViewCellAccessoryType::DisclosureIndicator);
  // The sign is tested before the cast, as a negative row would turn into a huge unsigned index. A
  // row outside the array gets an empty title.
  const bool inRange = indexPath.row >= 0 && static_cast<std::size_t>(indexPath.row) < goodsArray_.size();
  cell->textLabel()->setText(inRange ? goodsArray_[static_cast<std::size_t>(indexPath.row)].at("text") : "");
  cell->detailTextLabel()->setText("");
  if (indexPath.row == kAboutVersionRow) {
    cell->setAccessoryType(kit::TableViewCellAccessoryType::None);
    cell->detailTextLabel()->setText("当前版本：" + kit::Application::sharedApplication().shortVersionString());
  }
  return cell;
}

void AboutViewController::tableViewDidSelectRowAtIndexPath(kit::TableView&, const kit::IndexPath& indexPath) {
  // Only the usage row reacts to a tap; the version row has nothing to open.
  if (indexPath.row != kAboutUsageRow) return;
  if (auto navigation = navigationController()) {
    navigation->pushViewController(std::make_shared<QQWebViewController>(), true);
  }
}

const std::shared_ptr<kit::TableView>& AboutViewController::goodsTableView() {
  return lazy(goodsTableView_, [&] {
    auto table = std::make_shared<kit::TableView>(kit::Rect(), kit::TableViewStyle::Grouped);
    table->setBackgroundColor(palette::kPage);
    // The controller holds the table strongly, so the table gets weak references back; strong ones
    // would form a cycle that keeps both alive.
    table->setDataSource(kit::weakFrom(this));
    table->setDelegate(kit::weakFrom(this));
    return table;
  });
}

}  // namespace lz
