/*
 * Lists the payment channels and tops up the missing amount through the one tapped. A tap runs
 * recharge(), which requests the order, hands the reply to the channel and waits for the payment's
 * result. That result goes to showOutcome() and, if paid, to tellDelegate(), which may close the
 * screen.
 */
#include "payment/SelectPaymentViewController.h"

#include "api/PaymentRequests.h"
#include "kit/foundation/Value.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Target.h"
#include "payment/PaymentChannels.h"
#include "payment/RechargeHandOver.h"
#include "screen/Lazy.h"
#include "screen/MessageShowView.h"
#include "screen/NoticeAlert.h"
#include "screen/PageStyle.h"
#include "screen/Road.h"

namespace lz {

void SelectPaymentViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  view()->addSubview(paymentTableView());
  layouPageSubviews();
}

void SelectPaymentViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  setupConfigureView();
  // Rows without the "image" entry; the row that is tapped later goes to the delegate in this
  // form.
  paymentArray_ = PaymentChannels::rows(false);
  paymentTableView()->reloadData();
}

void SelectPaymentViewController::setupConfigureView() { PageStyle::showBar(*this, "选择充值方式", true); }

void SelectPaymentViewController::backAction() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

const std::shared_ptr<kit::TableView>& SelectPaymentViewController::paymentTableView() {
  return lazy(paymentTableView_, [this] {
    auto table = PaymentChannels::table();
    // Weak references, since the screen owns the table and strong ones would form a cycle.
    table->setDataSource(kit::weakFrom(this));
    table->setDelegate(kit::weakFrom(this));
    return table;
  });
}

void SelectPaymentViewController::layouPageSubviews() {
  paymentTableView()->makeConstraints([&](kit::ConstraintMaker& make) { make.edges().equalTo(view()); });
}

long SelectPaymentViewController::tableViewNumberOfRowsInSection(kit::TableView&, long) {
  return static_cast<long>(paymentArray_.size());
}

std::shared_ptr<kit::TableViewCell> SelectPaymentViewController::tableViewCellForRowAtIndexPath(
    kit::TableView& tableView, const kit::IndexPath& indexPath) {
  return PaymentChannels::cell(tableView, "PaymentCell",
                               kit::element(paymentArray_, static_cast<std::size_t>(indexPath.row)));
}

void SelectPaymentViewController::tableViewDidSelectRowAtIndexPath(kit::TableView&, const kit::IndexPath& indexPath) {
  recharge(kit::element(paymentArray_, static_cast<std::size_t>(indexPath.row)));
}

void SelectPaymentViewController::recharge(const kit::Json& row) {
  // Checked first because *money_ below is undefined on an empty optional.
  if (!money_) return;  // order confirmation always sets the amount
  const std::string payType = kit::value::description(kit::field(row, "paymentId"));
  road(*this, std::make_shared<GetRePayOrderApi>(payType, *money_))
      .progress("获取中...")
      .guardedBy(rechargeGuard_)
      .onDone([row, payType](SelectPaymentViewController& self, GetRePayOrderApi& api) {
        // The payment can finish after this screen has gone, so the callback holds it weakly. The
        // outcome is shown in either case, as showOutcome() is static; only the delegate step
        // needs the living screen.
        std::weak_ptr<SelectPaymentViewController> weak = kit::weakFrom(&self);
        auto finished = [weak, row](bool paid) {
          showOutcome(paid);
          if (auto screen = weak.lock(); screen && paid) screen->tellDelegate(row);
        };
        // NoPay means the completion will never run, so the failure is shown here. After
        // HandedOver the message is left to `finished`, which avoids showing it twice.
        if (RechargeHandOver::handOver(payType, api.result(), finished) == RechargeHandOver::Outcome::NoPay) {
          showOutcome(false);
        }
      })
      .start();
}

void SelectPaymentViewController::showOutcome(bool paid) {
  if (!paid) {
    MessageShowView::showMessage("充值失败");
    return;
  }
  NoticeAlert::show("充值成功，请重新支付订单！");
}

// If the delegate is gone or does not take picks, the screen stays open after the top-up.
void SelectPaymentViewController::tellDelegate(const kit::Json& row) {
  auto listener = delegate();
  if (!listener || !listener->respondsToSelectedPayment()) return;
  // The delegate hears the row before the screen is popped, so it can update itself before it
  // comes into view.
  listener->selectedPayment(row);
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

}  // namespace lz
