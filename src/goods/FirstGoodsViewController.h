#pragma once
// "终端销售": the first order of a newly registered agent. The catalogue's goods page by page,
// each with a quantity (minus, plus, or typed); "提交" puts every goods with a quantity above
// 0 into the cart, reads the cart once every add has answered, has all its lines quoted and
// opens the order confirmation as a first order. A checkout runs once at a time, and a
// quantity still being typed counts.
#include "goods/records/FirstGoodsModel.h"
#include "goods/records/ShopCartModel.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TextFieldDelegate.h"
#include "screen/BaseViewController.h"
#include "screen/InFlightGuard.h"
#include "screen/PagedList.h"

#include <memory>
#include <string>
#include <vector>

namespace lz {

class FirstGoodsViewController : public BaseViewController,
                                 public kit::TableViewDataSource,
                                 public kit::TableViewDelegate,
                                 public kit::TextFieldDelegate {
 public:
  static constexpr const char* kCellIdentifier = "FirstGoodsCell";
  static constexpr long kQuantityTagBase = 10;

  const std::vector<FirstGoodsModel>& goodsList() const { return list_.rows(); }
  // The last page applied (0 before any).
  long page() const { return list_.page(); }
  // The cart lines of the last cart read at checkout.
  const std::vector<ShopCartModel>& dataArray() const { return dataArray_; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  kit::RectEdge edgesForExtendedLayout() const override { return kit::RectEdge::None; }

  void refreshData() { list_.refresh(); }
  void loadMoreData() { list_.loadMore(); }
  // Plus (true) or minus on the goods of row `index`.
  void editQuantity(std::size_t index, bool plus);
  void textFieldDidEndEditing(kit::TextField& textField) override;
  void saleAction();
  void submitOrder(const std::string& cartIds);

  const std::shared_ptr<kit::ImageView>& stepView();
  const std::shared_ptr<kit::TableView>& goodsTableView();
  const std::shared_ptr<kit::Button>& saleButton();

  long tableViewNumberOfRowsInSection(kit::TableView& tableView, long section) override;
  std::shared_ptr<kit::TableViewCell> tableViewCellForRowAtIndexPath(kit::TableView& tableView,
                                                                     const kit::IndexPath& indexPath) override;

 private:
  using Page = PagedList<FirstGoodsModel>::Page;
  void loadDataWithPage(const Page& page);
  void addAnswered();
  void readCart();
  void endCheckout() { checkout_.release(); }

  PagedList<FirstGoodsModel> list_;
  std::vector<ShopCartModel> dataArray_;
  InFlightGuard checkoutGuard_;
  InFlightGuard::Hold checkout_;
  std::size_t addsWaiting_ = 0;
  std::shared_ptr<kit::ImageView> stepView_;
  std::shared_ptr<kit::TableView> goodsTableView_;
  std::shared_ptr<kit::Button> saleButton_;
};

}  // namespace lz
