#pragma once
// "选择物流": the couriers (freight templates) offered for orders, as the opener hands them
// over. A tap tells the delegate the template and closes the picker; back closes it with no
// choice.
#include "goods/SelectShippingViewControllerDelegate.h"
#include "kit/foundation/Json.h"
#include "kit/ui/CollectionView.h"
#include "screen/BaseViewController.h"

#include <memory>

namespace lz {

class SelectShippingViewController : public BaseViewController,
                                     public kit::CollectionViewDataSource,
                                     public kit::CollectionViewDelegate {
 public:
  static constexpr const char* kCellIdentifier = "ShippingCell";

  // The `result` of the courier reply, in the server's order (anything but a list shows none).
  const kit::Json& shippingArray() const { return shippingArray_; }
  void setShippingArray(kit::Json shippingArray) { shippingArray_ = std::move(shippingArray); }
  std::shared_ptr<SelectShippingViewControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<SelectShippingViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  kit::RectEdge edgesForExtendedLayout() const override { return kit::RectEdge::None; }

  const std::shared_ptr<kit::CollectionView>& shippingCollectionView();

  long collectionViewNumberOfItemsInSection(kit::CollectionView& collectionView, long section) override;
  std::shared_ptr<kit::CollectionViewCell> collectionViewCellForItemAtIndexPath(kit::CollectionView& collectionView,
                                                                                const kit::IndexPath& indexPath) override;
  void collectionViewDidSelectItemAtIndexPath(kit::CollectionView& collectionView,
                                              const kit::IndexPath& indexPath) override;

 private:
  kit::Json shippingArray_ = kit::Json::array();
  std::weak_ptr<SelectShippingViewControllerDelegate> delegate_;
  std::shared_ptr<kit::CollectionView> shippingCollectionView_;
};

}  // namespace lz
