/*
 * Shows the couriers handed in by the opener as a one-column list and reports the tapped one to
 * the delegate. The stored JSON is the single source: the row count, the cell contents and the
 * tapped entry are all read from it at the time of the call. The grid is built on first use, when
 * the view loads, and a tap closes the picker only after the delegate has been told. The list
 * should be set before the grid asks for its rows, since setting it does not reload the grid.
 */
#include "goods/SelectShippingViewController.h"

#include "goods/SelectShippingCollectionViewCell.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Target.h"
#include "screen/Lazy.h"
#include "screen/PageStyle.h"
#include "screen/Palette.h"

namespace lz {

namespace {

// Anything but a JSON array counts as no rows, so the indexing below is reached only for a real
// list.
long shippingCount(const kit::Json& shippings) { return shippings.is_array() ? static_cast<long>(shippings.size()) : 0; }

}  // namespace

void SelectShippingViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  view()->addSubview(shippingCollectionView());
  shippingCollectionView_->makeConstraints([&](kit::ConstraintMaker& make) { make.edges().equalTo(view()); });
}

void SelectShippingViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  view()->setBackgroundColor(palette::kPage);
  PageStyle::showBar(*this, "选择物流", true);
}

const std::shared_ptr<kit::CollectionView>& SelectShippingViewController::shippingCollectionView() {
  return lazy(shippingCollectionView_, [this] {
    auto layout = std::make_shared<kit::CollectionViewFlowLayout>();
    // Each item is as wide as the screen, which puts one courier on a line.
    layout->setItemSize(kit::Size{kit::Screen::mainScreen().bounds().width(), 44});
    layout->setMinimumLineSpacing(10);
    layout->setMinimumInteritemSpacing(0);
    layout->setSectionInset(kit::EdgeInsets{20, 0, 0, 0});
    auto grid = std::make_shared<kit::CollectionView>(kit::Rect(), layout);
    grid->setBackgroundColor(kit::Color::clearColor());
    grid->registerClass<SelectShippingCollectionViewCell>(kCellIdentifier);
    // The grid gets weak references because this controller owns it; strong ones would keep both
    // alive.
    grid->setDataSource(kit::weakFrom(this));
    grid->setDelegate(kit::weakFrom(this));
    return grid;
  });
}

long SelectShippingViewController::collectionViewNumberOfItemsInSection(kit::CollectionView&, long) {
  return shippingCount(shippingArray_);
}

std::shared_ptr<kit::CollectionViewCell> SelectShippingViewController::collectionViewCellForItemAtIndexPath(
    kit::CollectionView& collectionView, const kit::IndexPath& indexPath) {
  auto cell = collectionView.dequeueReusableCell<SelectShippingCollectionViewCell>(kCellIdentifier, indexPath);
  if (!cell) cell = std::make_shared<SelectShippingCollectionViewCell>();
  cell->configureForCell(kit::element(shippingArray_, static_cast<std::size_t>(indexPath.item())));
  return cell;
}

void SelectShippingViewController::collectionViewDidSelectItemAtIndexPath(kit::CollectionView&,
                                                                          const kit::IndexPath& indexPath) {
  // A row outside the current list is ignored, as is a tap with no willing delegate; in both cases
  // the picker stays open.
  if (indexPath.item() < 0 || indexPath.item() >= shippingCount(shippingArray_)) return;
  auto chooser = delegate();
  if (!chooser || !chooser->respondsToSelectedShipping()) return;
  // The template is copied, so it stays valid even if the delegate replaces the list during the
  // call.
  const kit::Json shipping = shippingArray_[static_cast<std::size_t>(indexPath.item())];
  chooser->selectedShipping(shipping);
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

}  // namespace lz
