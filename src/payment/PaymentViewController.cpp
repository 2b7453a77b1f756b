/*
 * Shows the payment channels in a full-screen table and reports the tapped one. The rows are
 * loaded each time the screen is about to appear, and the table callbacks read the same array for
 * the count, the cells and the pick.
 */
#include "payment/PaymentViewController.h"

#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Target.h"
#include "payment/PaymentChannels.h"
#include "screen/Lazy.h"
#include "screen/PageStyle.h"

namespace lz {

void PaymentViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  // The table joins the view before layouPageSubviews() ties its edges to that view, as
  // constraints need a common ancestor.
  view()->addSubview(paymentTableView());
  layouPageSubviews();
}

void PaymentViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  setupConfigureView();
  paymentArray_ = PaymentChannels::rows(true);
  paymentTableView()->reloadData();
}

void PaymentViewController::setupConfigureView() { PageStyle::showBar(*this, "选择充值方式", true); }

void PaymentViewController::backAction() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

const std::shared_ptr<kit::TableView>& PaymentViewController::paymentTableView() {
  return lazy(paymentTableView_, [this] {
    auto table = PaymentChannels::table();
    // The screen owns the table, so the table gets weak references back; strong ones would keep
    // both alive for good.
    table->setDataSource(kit::weakFrom(this));
    table->setDelegate(kit::weakFrom(this));
    return table;
  });
}

void PaymentViewController::layouPageSubviews() {
  paymentTableView()->makeConstraints([&](kit::ConstraintMaker& make) { make.edges().equalTo(view()); });
}

long PaymentViewController::tableViewNumberOfRowsInSection(kit::TableView&, long) {
  return static_cast<long>(paymentArray_.size());
}

std::shared_ptr<kit::TableViewCell> PaymentViewController::tableViewCellForRowAtIndexPath(
    kit::TableView& tableView, const kit::IndexPath& indexPath) {
  // The row index stays in range because the row count comes from this same array.
  return PaymentChannels::cell(tableView, "PaymentCell", kit::element(paymentArray_, static_cast<std::size_t>(indexPath.row)));
}

void PaymentViewController::tableViewDidSelectRowAtIndexPath(kit::TableView&, const kit::IndexPath& indexPath) {
  auto listener = delegate();
  // With no living delegate, or one that keeps the default answer of false, the tap ends here and
  // the list stays open.
  if (!listener || !listener->respondsToSelectedPayment()) return;
  listener->selectedPayment(kit::element(paymentArray_, static_cast<std::size_t>(indexPath.row)));
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

}  // namespace lz
