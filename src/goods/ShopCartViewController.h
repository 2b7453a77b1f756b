#pragma once
// "购物车": the agent's cart lines as the server keeps them, loaded afresh each time the
// screen shows. Lines are selected by their marks (or all at once), their quantity changes
// on the server with minus and plus, the total of the selection shows in the pay bar, and
// "去 结 算" has the selection quoted and opens the order confirmation. "编辑" switches to the
// edit bar, whose "删除" deletes the selected (or all) lines. As the cart tab's root (isHome)
// the screen has no back button.
//
// A line's quantity changes once at a time: taps on a line wait for the answer of its
// change, which goes to the line with that cart id (a line gone meanwhile is left alone).
// Quoting and deleting are sent once at a time; only the newest load's reply is shown.
#include "goods/records/ShopCartModel.h"
#include "kit/ui/Button.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/Label.h"
#include "screen/BaseViewController.h"
#include "screen/InFlightGuard.h"
#include "screen/ReplyGeneration.h"

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace lz {

class ShopCartViewController : public BaseViewController,
                               public kit::CollectionViewDataSource,
                               public kit::CollectionViewDelegate {
 public:
  static constexpr const char* kCellIdentifier = "ShopCartCell";
  static constexpr long kSelectMarkTagBase = 100;

  // true before the screen shows: it is a tab's root and has no back button.
  bool isHome() const { return isHome_; }
  void setIsHome(bool isHome) { isHome_ = isHome; }

  const std::vector<ShopCartModel>& dataArray() const { return dataArray_; }
  bool isEditing() const { return editing_; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  kit::RectEdge edgesForExtendedLayout() const override { return kit::RectEdge::None; }

  void refreshData() { loadData(); }
  void loadData();
  void checkInventory();
  void submitOrder(const std::string& cartIds);
  void selectGoods(kit::Button& mark);
  void selectAll(kit::Button& mark);
  void editSelectAll(kit::Button& mark);
  void selectAllGoods(bool selected);
  bool checkSelectAll() const;
  void checkAmount();
  // Plus (true) or minus on the line with that cart id.
  void editQuantity(const std::string& shopCartId, bool plus);
  void editShopCart();
  void complete();
  void deleteShopCart();
  long long getAllShopCartCount() const;
  // Pretty-printed JSON text; nothing for a value that cannot be written as JSON text.
  static std::optional<std::string> DataTOjsonString(const kit::Json& object);

  const std::shared_ptr<kit::CollectionView>& shopCartCollectionView();
  const std::shared_ptr<kit::View>& payView();
  const std::shared_ptr<kit::Button>& selectAllButton();
  const std::shared_ptr<kit::Label>& totalPriceLabel();
  const std::shared_ptr<kit::Button>& payButton();
  const std::shared_ptr<kit::View>& editView();
  const std::shared_ptr<kit::Button>& editSelectAllButton();
  const std::shared_ptr<kit::Button>& deleteButton();

  long collectionViewNumberOfItemsInSection(kit::CollectionView& collectionView, long section) override;
  std::shared_ptr<kit::CollectionViewCell> collectionViewCellForItemAtIndexPath(kit::CollectionView& collectionView,
                                                                                const kit::IndexPath& indexPath) override;

 private:
  void layoutPageSubviews();
  void attachEmptyPlaceholder();
  void setRightButton(const char* title, void (ShopCartViewController::*action)());
  // The ids of the lines that pass, in list order, joined by ",".
  template <class Pass>
  std::string cartIdsOf(Pass pass) const;
  ShopCartModel* lineWithId(const std::string& shopCartId);
  void clearSelection();

  bool isHome_ = false;
  bool editing_ = false;
  std::vector<ShopCartModel> dataArray_;
  std::vector<std::shared_ptr<kit::Button>> buttonArray_;
  std::set<std::string> quantityChanging_;
  ReplyGeneration loads_;
  InFlightGuard quoteGuard_;
  InFlightGuard deleteGuard_;
  std::shared_ptr<kit::CollectionView> shopCartCollectionView_;
  std::shared_ptr<kit::View> payView_;
  std::shared_ptr<kit::Button> selectAllButton_;
  std::shared_ptr<kit::Label> totalPriceLabel_;
  std::shared_ptr<kit::Button> payButton_;
  std::shared_ptr<kit::View> editView_;
  std::shared_ptr<kit::Button> editSelectAllButton_;
  std::shared_ptr<kit::Button> deleteButton_;
};

}  // namespace lz
