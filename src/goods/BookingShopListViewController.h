#pragma once
// "产品清单" of the booked (pre-order) lines of an order being confirmed. The agent chooses
// lines with their check boxes and deletes them from the booking ("删除", once at a time).
// However the list is left (back button or swipe), the delegate hears deleteBooking once.
//
// Lines are known by their line id: a check box shows whether its line is chosen, the choice
// keeps the order in which lines were chosen, and a successful delete empties the choice.
#include "goods/BookingShopListViewControllerDelegate.h"
#include "goods/records/BookingOrderModel.h"
#include "kit/ui/Button.h"
#include "kit/ui/TableView.h"
#include "screen/BaseViewController.h"
#include "screen/InFlightGuard.h"

#include <memory>
#include <string>
#include <vector>

namespace lz {

class BookingShopListViewController : public BaseViewController,
                                      public kit::TableViewDataSource,
                                      public kit::TableViewDelegate {
 public:
  static constexpr const char* kCellIdentifier = "GoodsCell";
  static constexpr long kCheckBoxTagBase = 10;

  const std::vector<BookingOrderModel>& goodsArray() const { return goodsArray_; }
  void setGoodsArray(std::vector<BookingOrderModel> goodsArray) { goodsArray_ = std::move(goodsArray); }
  std::shared_ptr<BookingShopListViewControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<BookingShopListViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }
  // The chosen lines' ids, in the order they were chosen.
  const std::vector<std::string>& selectArray() const { return selectArray_; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  kit::RectEdge edgesForExtendedLayout() const override { return kit::RectEdge::None; }

  void selectOrderActon(kit::Button& checkBox);
  void deleteAction();
  void backAction() override;

  // "%@-%@" of goods id and quantity per chosen line, in the order chosen, joined by ",".
  std::string goodsText() const;

  const std::shared_ptr<kit::TableView>& goodsTableView();
  const std::shared_ptr<kit::Button>& deleteButton();

  long tableViewNumberOfRowsInSection(kit::TableView& tableView, long section) override;
  std::shared_ptr<kit::TableViewCell> tableViewCellForRowAtIndexPath(kit::TableView& tableView,
                                                                     const kit::IndexPath& indexPath) override;

 private:
  void removeChosenLines();
  // The delegate hears that the list was left, once.
  void tellLeft();

  std::vector<BookingOrderModel> goodsArray_;
  std::vector<std::string> selectArray_;
  std::weak_ptr<BookingShopListViewControllerDelegate> delegate_;
  bool toldLeft_ = false;
  InFlightGuard deleteGuard_;
  std::shared_ptr<kit::TableView> goodsTableView_;
  std::shared_ptr<kit::Button> deleteButton_;
};

}  // namespace lz
