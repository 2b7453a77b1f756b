/*
 * Runs a one-table picker for which a subclass supplies the title, the row key, the request and
 * the receiver of the choice. The request starts once the table is in place, and a result given to
 * showRows() replaces the rows and redraws the table. The row count, the cells and the tap handler
 * all read that same array.
 */
#include "delivery/OptionPickerViewController.h"

#include "delivery/OptionRowCell.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Target.h"
#include "screen/Lazy.h"
#include "screen/PageStyle.h"
#include "screen/Palette.h"

namespace lz {

const std::shared_ptr<kit::TableView>& OptionPickerViewController::shippingTableView() {
  return lazy(shippingTableView_, [this] {
    auto table = OptionRowCell::makeTable(kCellIdentifier);
    table->setDataSource(kit::weakFrom(this));
    table->setDelegate(kit::weakFrom(this));
    return table;
  });
}

void OptionPickerViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  view()->addSubview(shippingTableView());
  shippingTableView()->makeConstraints([&](kit::ConstraintMaker& make) { make.edges().equalTo(view()); });
  loadData();
}

void OptionPickerViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  view()->setBackgroundColor(palette::kPage);
  PageStyle::showBar(*this, pickerTitle(), true);
}

void OptionPickerViewController::showRows(const kit::Json& result) {
  // Stored as a list in every case, so the tap handler's index always applies to an array.
  shippingArray_ = result.is_array() ? result : kit::Json::array();
  shippingTableView()->reloadData();
}

long OptionPickerViewController::tableViewNumberOfRowsInSection(kit::TableView&, long) {
  return OptionRowCell::rowCount(shippingArray_);
}

std::shared_ptr<kit::TableViewCell> OptionPickerViewController::tableViewCellForRowAtIndexPath(
    kit::TableView& tableView, const kit::IndexPath& indexPath) {
  return OptionRowCell::cell(tableView, kCellIdentifier,
                             kit::element(shippingArray_, static_cast<std::size_t>(indexPath.row)), rowKey());
}

void OptionPickerViewController::tableViewDidSelectRowAtIndexPath(kit::TableView&, const kit::IndexPath& indexPath) {
  // With three rows, 0 to 2 pass. A negative row must stop here, before the cast to an unsigned
  // index.
  if (indexPath.row < 0 || indexPath.row >= OptionRowCell::rowCount(shippingArray_)) return;
  // The pop comes last, so a row that nobody takes leaves the list open for another tap.
  if (!report(shippingArray_[static_cast<std::size_t>(indexPath.row)])) return;
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

}  // namespace lz
