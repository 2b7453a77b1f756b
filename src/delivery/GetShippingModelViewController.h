#pragma once
// "运费模板列表": the user's freight templates (courier and province, first and added weight
// with their prices, the default marked in blue). A tap offers "设为默认" and "删除", each of
// which reloads the list on any answer of the server. The add button opens the new-template
// screen; the list loads again on a pull-down, not when the screen comes back into view. In
// select mode (which no screen turns on) a tap hands the template to the delegate instead.
#include "delivery/GetShippingViewControllerDelegate.h"
#include "kit/foundation/Json.h"
#include "kit/ui/ActionSheet.h"
#include "kit/ui/CollectionView.h"
#include "screen/BaseViewController.h"
#include "screen/InFlightGuard.h"

#include <memory>

namespace lz {

class GetShippingModelViewController : public BaseViewController,
                                       public kit::CollectionViewDataSource,
                                       public kit::CollectionViewDelegateFlowLayout,
                                       public kit::ActionSheetDelegate {
 public:
  static constexpr const char* kCellIdentifier = "ShippingCell";
  static constexpr double kItemHeight = 70;

  bool isSelected() const { return isSelected_; }
  void setIsSelected(bool selected) { isSelected_ = selected; }
  std::shared_ptr<GetShippingViewControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<GetShippingViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }

  kit::RectEdge edgesForExtendedLayout() const override { return kit::RectEdge::None; }

  // Built on first use, with its pull-down header, which starts the first load.
  const std::shared_ptr<kit::CollectionView>& shippingCollectionView();
  // The templates of the last load that was done, null until then.
  const kit::Json& shippingArray() const { return shippingArray_; }
  // The "id" of the template tapped last, as the reply gave it.
  const kit::Json& shippingId() const { return shippingId_; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void setupConfigureView();
  void backAction() override;
  void addAciton();
  void loadData();

  long collectionViewNumberOfItemsInSection(kit::CollectionView& collectionView, long section) override;
  std::shared_ptr<kit::CollectionViewCell> collectionViewCellForItemAtIndexPath(
      kit::CollectionView& collectionView, const kit::IndexPath& indexPath) override;
  void collectionViewDidSelectItemAtIndexPath(kit::CollectionView& collectionView,
                                              const kit::IndexPath& indexPath) override;
  void actionSheetClickedButtonAtIndex(kit::ActionSheet& actionSheet, long buttonIndex) override;

 private:
  template <class Api>
  void changeTemplate(const char* progressText, const char* doneMessage);

  bool isSelected_ = false;
  std::weak_ptr<GetShippingViewControllerDelegate> delegate_;
  std::shared_ptr<kit::CollectionView> shippingCollectionView_;
  kit::Json shippingArray_;
  kit::Json shippingId_;
  // Set-default and delete: one at a time.
  InFlightGuard changeGuard_;
};

}  // namespace lz
