#pragma once
// "产品列表": the catalogue page by page, filtered by one brand (category) and optionally
// sorted by price. "全部品牌" opens and closes the brand list over a dimmed layer; a brand
// row filters, "价格" sorts ascending, then descending, and so on. A goods row loads the
// goods' detail and opens the detail screen filled with it.
//
// The filter and sort hold for the life of the screen (also after a return from the detail);
// a new filter or sort loads page 1 at once, and a reply asked for an older one is dropped.
#include "kit/foundation/Json.h"
#include "kit/ui/TableView.h"
#include "goods/GoodsSelectedView.h"
#include "goods/GoodsSelectedViewDelegate.h"
#include "screen/BaseViewController.h"
#include "screen/PagedList.h"

#include <memory>
#include <string>
#include <vector>

namespace lz {

class GoodsDetailViewController;

class GoodsViewController : public BaseViewController,
                            public kit::TableViewDataSource,
                            public kit::TableViewDelegate,
                            public GoodsSelectedViewDelegate {
 public:
  static constexpr long kGoodsTableTag = 1;
  static constexpr long kCateTableTag = 2;

  const std::string& cId() const { return cId_; }
  const std::string& priceSort() const { return priceSort_; }
  const std::string& inventorySort() const { return inventorySort_; }
  long selectCellIndex() const { return selectCellIndex_; }
  const std::vector<kit::Json>& goodsList() const { return list_.rows(); }
  const kit::Json& cateList() const { return cateList_; }
  // The last page applied (0 before any).
  long page() const { return list_.page(); }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  kit::RectEdge edgesForExtendedLayout() const override { return kit::RectEdge::None; }

  void refreshData() { list_.refresh(); }
  void loadMoreData() { list_.loadMore(); }
  void loadCateData();

  void defaultGoodsAction() override;
  void priceSelectedGoodsAction() override;

  // The detail screen filled from a goods detail reply's `result`.
  static std::shared_ptr<GoodsDetailViewController> detailScreen(const kit::Json& detail);

  const std::shared_ptr<kit::TableView>& goodsTableView();
  const std::shared_ptr<GoodsSelectedView>& goodsSelectedView();
  const std::shared_ptr<kit::TableView>& cateTableView();
  const std::shared_ptr<kit::View>& cateBlackView();

  long tableViewNumberOfRowsInSection(kit::TableView& tableView, long section) override;
  std::shared_ptr<kit::TableViewCell> tableViewCellForRowAtIndexPath(kit::TableView& tableView,
                                                                     const kit::IndexPath& indexPath) override;
  void tableViewDidSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;

 private:
  using Page = PagedList<kit::Json>::Page;
  void loadDataWithPage(const Page& page);
  void showCategories(bool shown);
  void chooseCategory(std::size_t index);
  void openGoods(const kit::Json& goods);

  std::string cId_;
  std::string inventorySort_;
  std::string priceSort_;
  long selectCellIndex_ = 0;
  PagedList<kit::Json> list_;
  kit::Json cateList_ = kit::Json::array();
  std::shared_ptr<kit::TableView> goodsTableView_;
  std::shared_ptr<GoodsSelectedView> goodsSelectedView_;
  std::shared_ptr<kit::TableView> cateTableView_;
  std::shared_ptr<kit::View> cateBlackView_;
};

}  // namespace lz
