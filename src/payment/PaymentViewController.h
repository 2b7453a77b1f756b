/*
 * Declares a list screen that acts as its own table's data source and delegate, answering the
 * table from one JSON array and passing a pick to a weakly held listener.
 */
#pragma once
// "选择充值方式": the recharge screen's channel list. A tap on a row tells the delegate (when
// it takes picks) and closes the list; otherwise nothing happens.
#include "kit/ui/TableView.h"
#include "payment/PaymentViewControllerDelegate.h"
#include "screen/BaseViewController.h"

#include <memory>

namespace lz {

class PaymentViewController : public BaseViewController,
                              public kit::TableViewDataSource,
                              public kit::TableViewDelegate {
 public:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  void setupConfigureView();
  void backAction() override;

  // Null when no delegate was set or it has since been destroyed, so callers check the result.
  std::shared_ptr<PaymentViewControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<PaymentViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }
  // Empty until viewWillAppear() first fills it.
  const kit::Json& paymentArray() const { return paymentArray_; }
  // Creates the table on first use and returns the same one afterwards.
  const std::shared_ptr<kit::TableView>& paymentTableView();

  long tableViewNumberOfRowsInSection(kit::TableView& tableView, long section) override;
  std::shared_ptr<kit::TableViewCell> tableViewCellForRowAtIndexPath(kit::TableView& tableView,
                                                                     const kit::IndexPath& indexPath) override;
  void tableViewDidSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;

 private:
  void layouPageSubviews();

  // Weak, so this screen does not keep its delegate alive; whoever sets it must own it elsewhere.
  std::weak_ptr<PaymentViewControllerDelegate> delegate_;
  // Starts as an empty array and not as null, so the row count is 0 before the first load.
  kit::Json paymentArray_ = kit::Json::array();
  std::shared_ptr<kit::TableView> paymentTableView_;
};

}  // namespace lz
