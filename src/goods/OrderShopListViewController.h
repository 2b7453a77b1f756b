#pragma once
// "产品清单" of the ordinary goods lines of an order being confirmed, as the confirmation
// screen hands them over. It only shows them.
#include "kit/foundation/Json.h"
#include "kit/ui/TableView.h"
#include "screen/BaseViewController.h"

#include <memory>

namespace lz {

class OrderShopListViewController : public BaseViewController,
                                    public kit::TableViewDataSource,
                                    public kit::TableViewDelegate {
 public:
  static constexpr const char* kCellIdentifier = "GoodsCell";

  // The lines of the quote's ordinary group (anything but a list shows none).
  const kit::Json& goodsArray() const { return goodsArray_; }
  void setGoodsArray(kit::Json goodsArray) { goodsArray_ = std::move(goodsArray); }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  kit::RectEdge edgesForExtendedLayout() const override { return kit::RectEdge::None; }

  const std::shared_ptr<kit::TableView>& goodsTableView();

  long tableViewNumberOfRowsInSection(kit::TableView& tableView, long section) override;
  std::shared_ptr<kit::TableViewCell> tableViewCellForRowAtIndexPath(kit::TableView& tableView,
                                                                     const kit::IndexPath& indexPath) override;

 private:
  kit::Json goodsArray_ = kit::Json::array();
  std::shared_ptr<kit::TableView> goodsTableView_;
};

}  // namespace lz
