#pragma once
// The stock cards of the agent's subordinates, page by page: the direct subordinates
// ("我的直属下级库存") when `isParent` is set, the other purchasing subordinates
// ("其他进货下级库存") otherwise. Pull down for page 1, pull up for the next page.
#include "kit/foundation/Json.h"
#include "kit/ui/TableView.h"
#include "screen/BaseViewController.h"
#include "screen/PagedList.h"

#include <memory>
#include <vector>

namespace lz {

class SubordinateStockViewController : public BaseViewController,
                                       public kit::TableViewDataSource,
                                       public kit::TableViewDelegate {
 public:
  using StockList = PagedList<kit::Json>;

  // Set before the screen is shown.
  bool isParent() const { return isParent_; }
  void setIsParent(bool isParent) { isParent_ = isParent; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  kit::RectEdge edgesForExtendedLayout() const override { return kit::RectEdge::None; }

  // The pull-down and pull-up of each list.
  void freshParentData() { list_.refresh(); }
  void freshSalesData() { list_.refresh(); }
  void loadMoreParentData() { list_.loadMore(); }
  void loadMoreSalesData() { list_.loadMore(); }

  const std::shared_ptr<kit::TableView>& stockTableView();
  // The stock records shown, in the order received.
  const std::vector<kit::Json>& stockArray() const { return list_.rows(); }
  const StockList& list() const { return list_; }

  long tableViewNumberOfRowsInSection(kit::TableView& tableView, long section) override;
  std::shared_ptr<kit::TableViewCell> tableViewCellForRowAtIndexPath(kit::TableView& tableView,
                                                                    const kit::IndexPath& indexPath) override;
  double tableViewHeightForRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;

 private:
  void layoutPageSubviews();
  void loadPage(const StockList::Page& page);
  template <class Api>
  void sendPage(const StockList::Page& page);

  bool isParent_ = false;
  StockList list_;
  std::shared_ptr<kit::TableView> stockTableView_;
};

}  // namespace lz
