#pragma once
// "我的银行卡": the bound cards as red tiles, loaded anew each time the list appears. Its
// add item starts the binding. Opened normally, a tap on a card opens the card's detail; in
// select mode (the withdrawal screen's), a tap hands the card to the delegate and closes the
// list.
#include "kit/ui/CollectionView.h"
#include "payment/GetBankCardViewControllerDelegate.h"
#include "screen/BaseViewController.h"

#include <memory>
#include <vector>

namespace lz {

class GetBankCardViewController : public BaseViewController, public kit::CollectionViewDataSource,
                                  public kit::CollectionViewDelegate {
 public:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  kit::RectEdge edgesForExtendedLayout() const override { return kit::RectEdge::None; }

  void setupConfigureView();
  void backAction() override;
  void addAciton();
  void loadData();

  bool isSelected() const { return isSelected_; }
  void setIsSelected(bool isSelected) { isSelected_ = isSelected; }
  // Held for as long as the list lives, as its opener set it.
  const std::shared_ptr<GetBankCardViewControllerDelegate>& delegate() const { return delegate_; }
  void setDelegate(std::shared_ptr<GetBankCardViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }

  const std::vector<kit::Json>& bankArray() const { return bankArray_; }
  const std::shared_ptr<kit::CollectionView>& bankCollectionView();

  long collectionViewNumberOfItemsInSection(kit::CollectionView& collectionView, long section) override;
  std::shared_ptr<kit::CollectionViewCell> collectionViewCellForItemAtIndexPath(
      kit::CollectionView& collectionView, const kit::IndexPath& indexPath) override;
  void collectionViewDidSelectItemAtIndexPath(kit::CollectionView& collectionView,
                                              const kit::IndexPath& indexPath) override;

 private:
  void layoutPageSubviews();

  bool isSelected_ = false;
  std::shared_ptr<GetBankCardViewControllerDelegate> delegate_;
  std::vector<kit::Json> bankArray_;
  std::shared_ptr<kit::CollectionView> bankCollectionView_;
};

}  // namespace lz
