#pragma once
// "选择充值方式" for a short balance: order confirmation pushes it with the amount the order
// is short of (`money`). A tap on a channel asks the server for a pay request for exactly that
// amount and pays it; on success the agent is asked to pay the order again, and a delegate
// that takes it is told and the screen closes. Nothing is sent without an amount.
#include "kit/ui/TableView.h"
#include "payment/SelectPaymentViewControllerDelegate.h"
#include "screen/BaseViewController.h"
#include "screen/InFlightGuard.h"

#include <memory>
#include <optional>
#include <string>

namespace lz {

class SelectPaymentViewController : public BaseViewController,
                                    public kit::TableViewDataSource,
                                    public kit::TableViewDelegate {
 public:
  const std::optional<std::string>& money() const { return money_; }
  void setMoney(std::optional<std::string> money) { money_ = std::move(money); }
  std::shared_ptr<SelectPaymentViewControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<SelectPaymentViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }
  // Declared; nothing sets or reads it.
  bool isSelected() const { return isSelected_; }
  void setIsSelected(bool isSelected) { isSelected_ = isSelected; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  kit::RectEdge edgesForExtendedLayout() const override { return kit::RectEdge::None; }

  void setupConfigureView();
  void backAction() override;

  const kit::Json& paymentArray() const { return paymentArray_; }
  const std::shared_ptr<kit::TableView>& paymentTableView();

  long tableViewNumberOfRowsInSection(kit::TableView& tableView, long section) override;
  std::shared_ptr<kit::TableViewCell> tableViewCellForRowAtIndexPath(kit::TableView& tableView,
                                                                     const kit::IndexPath& indexPath) override;
  void tableViewDidSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;

 private:
  void layouPageSubviews();
  void recharge(const kit::Json& row);
  // "充值失败" as a message, or the success alert.
  static void showOutcome(bool paid);
  // After a successful top-up: the delegate that takes it hears the row, and the screen closes.
  void tellDelegate(const kit::Json& row);

  std::optional<std::string> money_;
  bool isSelected_ = false;
  std::weak_ptr<SelectPaymentViewControllerDelegate> delegate_;
  kit::Json paymentArray_ = kit::Json::array();
  std::shared_ptr<kit::TableView> paymentTableView_;
  InFlightGuard rechargeGuard_;
};

}  // namespace lz
