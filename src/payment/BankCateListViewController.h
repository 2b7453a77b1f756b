/*
 * Declares a screen that acts as its own table's data source and delegate. The record vector is
 * what the table methods read, and loadData refills it. The chosen record leaves through a weakly
 * held delegate.
 */
#pragma once
// "银行卡类别": the banks a card can be bound to, loaded once. A tap hands the bank to the
// delegate and closes the list.
#include "kit/ui/TableView.h"
#include "payment/BankCateListViewControllerDelegate.h"
#include "screen/BaseViewController.h"

#include <memory>
#include <vector>

namespace lz {

class BankCateListViewController : public BaseViewController,
                                   public kit::TableViewDataSource,
                                   public kit::TableViewDelegate {
 public:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  // Keeps the content from extending beneath the navigation bar.
  kit::RectEdge edgesForExtendedLayout() const override { return kit::RectEdge::None; }

  void backAction() override;
  void loadData();

  // Null once the delegate is gone or when none was set, so callers must check.
  std::shared_ptr<BankCateListViewControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<BankCateListViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }
  // Declared; nothing sets or reads it.
  bool isSelected() const { return isSelected_; }
  void setIsSelected(bool isSelected) { isSelected_ = isSelected; }

  const std::vector<kit::Json>& cateArray() const { return cateArray_; }
  const std::shared_ptr<kit::TableView>& cateTableView();

  long tableViewNumberOfRowsInSection(kit::TableView& tableView, long section) override;
  std::shared_ptr<kit::TableViewCell> tableViewCellForRowAtIndexPath(kit::TableView& tableView,
                                                                     const kit::IndexPath& indexPath) override;
  void tableViewDidSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;

 private:
  // Weak, so the list does not keep its listener alive.
  std::weak_ptr<BankCateListViewControllerDelegate> delegate_;
  bool isSelected_ = false;
  // Element n backs table row n; a change needs a table reload.
  std::vector<kit::Json> cateArray_;
  // Null until cateTableView() is first called.
  std::shared_ptr<kit::TableView> cateTableView_;
};

}  // namespace lz
