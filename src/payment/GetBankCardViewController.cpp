/*
 * Shows bankArray_ as a single column of tiles, with this controller as both data source and
 * delegate of the grid. Each appearance runs loadData(), which replaces bankArray_ from the reply
 * and reloads the grid, so a card added or deleted on a pushed screen is reflected on return. A
 * tap either pushes the detail screen or, with isSelected_ set, gives the card to delegate_ and
 * pops the list.
 */
#include "payment/GetBankCardViewController.h"

#include "api/PaymentRequests.h"
#include "kit/media/Image.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/CollectionViewFlowLayout.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Target.h"
#include "payment/AddBankCardViewController.h"
#include "payment/BankCollectionViewCell.h"
#include "payment/GetBankDetailViewController.h"
#include "screen/Lazy.h"
#include "screen/PageStyle.h"
#include "screen/Road.h"

namespace lz {

void GetBankCardViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  view()->addSubview(bankCollectionView());
  layoutPageSubviews();
}

void GetBankCardViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  setupConfigureView();
  loadData();
}

void GetBankCardViewController::setupConfigureView() {
  PageStyle::showBar(*this, "我的银行卡", true);
  navigationItem()->setRightBarButtonItem(std::make_shared<kit::BarButtonItem>(
      kit::Image::named("me_addIcon"), kit::BarButtonItemStyle::Plain, this, &GetBankCardViewController::addAciton));
}

void GetBankCardViewController::backAction() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void GetBankCardViewController::addAciton() {
  if (auto navigation = navigationController()) {
    navigation->pushViewController(std::make_shared<AddBankCardViewController>(), true);
  }
}

const std::shared_ptr<kit::CollectionView>& GetBankCardViewController::bankCollectionView() {
  return lazy(bankCollectionView_, [this] {
    auto layout = std::make_shared<kit::CollectionViewFlowLayout>();
    // On a screen 375 wide a tile is 335 wide, so two do not fit side by side and each row holds
    // one.
    layout->setItemSize(kit::Size{kit::Screen::mainScreen().bounds().size.width - 40, 150});
    layout->setMinimumLineSpacing(10);
    layout->setMinimumInteritemSpacing(0);
    layout->setSectionInset(kit::EdgeInsets{20, 0, 0, 0});
    auto grid = std::make_shared<kit::CollectionView>(kit::Rect(), layout);
    grid->setBackgroundColor(kit::Color::clearColor());
    // The identifier must match the one used for dequeuing in
    // collectionViewCellForItemAtIndexPath().
    grid->registerClass<BankCollectionViewCell>("BankCell");
    grid->setDataSource(kit::weakFrom(this));
    grid->setDelegate(kit::weakFrom(this));
    return grid;
  });
}

void GetBankCardViewController::layoutPageSubviews() {
  bankCollectionView()->makeConstraints([&](kit::ConstraintMaker& make) { make.edges().equalTo(view()); });
}

void GetBankCardViewController::loadData() {
  road(*this, std::make_shared<GetBankCardApi>())
      .progress("加载中")
      .onReply([](GetBankCardViewController& self, GetBankCardApi& api) {
        // This handler also runs for a refused request. After a refusal, or a result that is not
        // an array, bankArray_ keeps the cards of the last good load and the reload shows those;
        // an empty array clears the list.
        if (!api.done()) {
          RoadSupport::showRefusal(api.errorMsg());
        } else if (api.result().is_array()) {
          self.bankArray_.assign(api.result().begin(), api.result().end());
        }
        self.bankCollectionView()->reloadData();
      })
      .failureMessage("")
      .start();
}

long GetBankCardViewController::collectionViewNumberOfItemsInSection(kit::CollectionView&, long) {
  return static_cast<long>(bankArray_.size());
}

std::shared_ptr<kit::CollectionViewCell> GetBankCardViewController::collectionViewCellForItemAtIndexPath(
    kit::CollectionView& collectionView, const kit::IndexPath& indexPath) {
  auto cell = collectionView.dequeueReusableCell<BankCollectionViewCell>("BankCell", indexPath);
  if (!cell) return std::make_shared<BankCollectionViewCell>();
  cell->setCornerRadius(5);
  // The cast turns a negative row into a huge index, so the single comparison below rejects rows
  // on both sides of the range.
  const auto item = static_cast<std::size_t>(indexPath.row);
  if (item < bankArray_.size()) cell->configureForCell(bankArray_[item]);
  return cell;
}

void GetBankCardViewController::collectionViewDidSelectItemAtIndexPath(kit::CollectionView&,
                                                                       const kit::IndexPath& indexPath) {
  const auto item = static_cast<std::size_t>(indexPath.row);
  if (item >= bankArray_.size()) return;
  // A copy, so the record stays valid if the delegate's work or a reload replaces bankArray_.
  const kit::Json card = bankArray_[item];
  auto navigation = navigationController();
  if (isSelected_) {
    // In select mode without a willing delegate a tap does nothing: the list stays open and the
    // detail screen is not shown.
    if (!delegate_ || !delegate_->respondsToSelectBankCard()) return;
    // The delegate hears of the card before the pop, so the screen below already has it when it
    // appears again.
    delegate_->selectBankCard(card);
    if (navigation) navigation->popViewControllerAnimated(true);
    return;
  }
  auto detail = std::make_shared<GetBankDetailViewController>();
  // Set before the push, because the detail screen fills its labels from the record when its view
  // loads.
  detail->setDict(card);
  if (navigation) navigation->pushViewController(detail, true);
}

}  // namespace lz
