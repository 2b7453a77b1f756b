/*
 * Shows a list of banks and returns the chosen one to a delegate. Loading the view builds the
 * table and starts the request; its answer replaces the kept records and reloads the table, which
 * then asks this controller for row counts and cells. A tap looks up the record by row number,
 * hands it over and pops the screen.
 */
#include "payment/BankCateListViewController.h"

#include "api/PaymentRequests.h"
#include "kit/foundation/Value.h"
#include "kit/net/ImageLoader.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Target.h"
#include "screen/Lazy.h"
#include "screen/PageStyle.h"
#include "screen/Road.h"

namespace lz {

void BankCateListViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  view()->addSubview(cateTableView());
  cateTableView_->makeConstraints([&](kit::ConstraintMaker& make) { make.edges().equalTo(view()); });
  // Comes last, so the table is in place before an answer can reload it.
  loadData();
}

void BankCateListViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  PageStyle::showBar(*this, "银行卡类别", true);
}

void BankCateListViewController::backAction() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

const std::shared_ptr<kit::TableView>& BankCateListViewController::cateTableView() {
  return lazy(cateTableView_, [this] {
    auto table = std::make_shared<kit::TableView>();
    table->setBackgroundColor(kit::Color::clearColor());
    table->setSeparatorStyle(kit::TableViewCellSeparatorStyle::SingleLine);
    // Links back weakly: the controller owns the table, and strong links both ways would keep the
    // two alive forever.
    table->setDataSource(kit::weakFrom(this));
    table->setDelegate(kit::weakFrom(this));
    return table;
  });
}

void BankCateListViewController::loadData() {
  road(*this, std::make_shared<GetBankCateApi>())
      .progress("加载中")
      .onDone([](BankCateListViewController& self, GetBankCateApi& api) {
        // A result that is no list keeps the rows shown.
        if (!api.result().is_array()) return;
        // Replaces the records instead of appending, so loading again makes no duplicates; the
        // reload must follow to keep rows and records in step.
        self.cateArray_.assign(api.result().begin(), api.result().end());
        self.cateTableView()->reloadData();
      })
      .failureMessage("")
      .start();
}

long BankCateListViewController::tableViewNumberOfRowsInSection(kit::TableView&, long) {
  return static_cast<long>(cateArray_.size());
}

std::shared_ptr<kit::TableViewCell> BankCateListViewController::tableViewCellForRowAtIndexPath(
    kit::TableView& tableView, const kit::IndexPath& indexPath) {
  auto cell = tableView.dequeueReusableCellWithIdentifier("CateCell");
  if (!cell) cell = std::make_shared<kit::TableViewCell>(kit::TableViewCellStyle::Value1, "CateCell");
  const auto row = static_cast<std::size_t>(indexPath.row);
  // A row past the end draws from an empty record's field instead of reading outside the vector.
  const kit::Json& cate = row < cateArray_.size() ? cateArray_[row] : kit::field(kit::Json(), "");
  cell->textLabel()->setText(kit::value::description(kit::field(cate, "name")));
  kit::ImageLoader::shared().setImageWithURL(cell->imageView(), kit::value::description(kit::field(cate, "logo")));
  return cell;
}

void BankCateListViewController::tableViewDidSelectRowAtIndexPath(kit::TableView&, const kit::IndexPath& indexPath) {
  const auto row = static_cast<std::size_t>(indexPath.row);
  // Locked once and held, so the delegate cannot vanish between the check and the call.
  auto listener = delegate();
  // With no listener, or one that declines, the tap does nothing and the list stays open.
  if (row >= cateArray_.size() || !listener || !listener->respondsToSelectedCate()) return;
  // The choice is delivered before the pop, so the delegate has the bank when the list starts to
  // close.
  listener->selectedCate(cateArray_[row]);
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

}  // namespace lz
