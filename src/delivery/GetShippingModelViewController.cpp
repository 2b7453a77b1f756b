/*
 * Lists the freight templates in a one-column grid and either hands a tapped one to a chooser or
 * offers to make it the default or delete it. The refresh header drives loadData, which replaces
 * the shared array on success and redraws the grid from it. In managing mode a tap stores the
 * template's id, the action sheet's answer picks the request type, and changeTemplate sends that
 * id and then loads the list again.
 */
#include "delivery/GetShippingModelViewController.h"

#include "api/DeliveryRequests.h"
#include "delivery/AddShipModelViewController.h"
#include "delivery/GetShippingModelCollectionViewCell.h"
#include "delivery/OptionRowCell.h"
#include "kit/foundation/Value.h"
#include "kit/media/Image.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/RefreshHeader.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Target.h"
#include "screen/Lazy.h"
#include "screen/MessageShowView.h"
#include "screen/PageStyle.h"
#include "screen/Palette.h"
#include "screen/Road.h"

namespace lz {

namespace {

// The values are button positions in the action sheet, so they must keep the order of the titles
// given there.
enum TemplateAction : long { kSetDefaultTemplate = 0, kDeleteTemplate = 1 };

}  // namespace

const std::shared_ptr<kit::CollectionView>& GetShippingModelViewController::shippingCollectionView() {
  return lazy(shippingCollectionView_, [this] {
    auto layout = std::make_shared<kit::CollectionViewFlowLayout>();
    // Each item is as wide as the screen, which makes the grid a single column. The width is read
    // once, when the grid is built.
    layout->setItemSize(kit::Size{kit::Screen::mainScreen().bounds().width(), kItemHeight});
    layout->setMinimumLineSpacing(10);
    layout->setMinimumInteritemSpacing(0);
    layout->setSectionInset(kit::EdgeInsets{20, 0, 0, 0});
    auto grid = std::make_shared<kit::CollectionView>(kit::Rect(), layout);
    grid->setBackgroundColor(kit::Color::clearColor());
    grid->registerClass<GetShippingModelCollectionViewCell>(kCellIdentifier);
    grid->setDataSource(kit::weakFrom(this));
    grid->setDelegate(kit::weakFrom(this));
    auto header = kit::RefreshHeader::attach(grid);
    // The target is set before refreshing begins, so that the first refresh already has loadData
    // to call.
    header->setRefreshingTarget(this, &GetShippingModelViewController::loadData);
    header->beginRefreshing();
    return grid;
  });
}

void GetShippingModelViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  // The first use of the accessor builds the grid, and with it starts the first refresh.
  view()->addSubview(shippingCollectionView());
  shippingCollectionView()->makeConstraints([&](kit::ConstraintMaker& make) { make.edges().equalTo(view()); });
}

void GetShippingModelViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  view()->setBackgroundColor(palette::kPage);
  setupConfigureView();
}

void GetShippingModelViewController::setupConfigureView() {
  PageStyle::showBar(*this, "运费模板列表", true);
  navigationItem()->setRightBarButtonItem(std::make_shared<kit::BarButtonItem>(
      kit::Image::named("me_addIcon"), kit::BarButtonItemStyle::Plain, this, &GetShippingModelViewController::addAciton));
}

void GetShippingModelViewController::backAction() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void GetShippingModelViewController::addAciton() {
  if (auto navigation = navigationController()) {
    navigation->pushViewController(std::make_shared<AddShipModelViewController>(), true);
  }
}

void GetShippingModelViewController::loadData() {
  road(*this, std::make_shared<GetShippingModelListApi>())
      .onReply([](GetShippingModelViewController& self, GetShippingModelListApi& api) {
        // On a refusal the array is left as it was, so the redraw below shows the templates of the
        // last good load.
        if (api.done()) {
          self.shippingArray_ = api.result();
        } else {
          MessageShowView::showMessage(api.errorMsg().value_or(""));
        }
        self.shippingCollectionView()->reloadData();
      })
      .failureMessage("")
      .afterAnswer([](GetShippingModelViewController& self) {
        // The spinner is stopped here and not in the reply handler. The header may be absent,
        // hence the test.
        if (auto header = kit::RefreshHeader::of(*self.shippingCollectionView())) header->endRefreshing();
      })
      .start();
}

// --- The grid ---------------------------------------------------------------------------

long GetShippingModelViewController::collectionViewNumberOfItemsInSection(kit::CollectionView&, long) {
  return OptionRowCell::rowCount(shippingArray_);
}

std::shared_ptr<kit::CollectionViewCell> GetShippingModelViewController::collectionViewCellForItemAtIndexPath(
    kit::CollectionView& collectionView, const kit::IndexPath& indexPath) {
  auto cell = collectionView.dequeueReusableCell<GetShippingModelCollectionViewCell>(kCellIdentifier, indexPath);
  if (!cell) cell = std::make_shared<GetShippingModelCollectionViewCell>();
  cell->configureForCell(kit::element(shippingArray_, static_cast<std::size_t>(indexPath.item())));
  return cell;
}

void GetShippingModelViewController::collectionViewDidSelectItemAtIndexPath(kit::CollectionView&,
                                                                            const kit::IndexPath& indexPath) {
  // The array is replaced by each good load, so the index is checked against the current count
  // before it is used.
  if (indexPath.item() < 0 || indexPath.item() >= OptionRowCell::rowCount(shippingArray_)) return;
  const kit::Json shipping = shippingArray_[static_cast<std::size_t>(indexPath.item())];
  if (isSelected_) {
    auto chooser = delegate();
    // Without a chooser that takes the template the page stays open. It closes only after the
    // template has been handed over.
    if (!chooser || !chooser->respondsToSelectedShipping()) return;
    chooser->selectedShipping(shipping);
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
    return;
  }
  // The sheet answers later with nothing but a button index, so the id has to be remembered here
  // for changeTemplate.
  shippingId_ = kit::field(shipping, "id");
  std::make_shared<kit::ActionSheet>(std::nullopt, kit::weakFrom(this), "取消", std::nullopt,
                                     std::vector<std::string>{"设为默认", "删除"})
      ->showInView(view());
}

void GetShippingModelViewController::actionSheetClickedButtonAtIndex(kit::ActionSheet&, long buttonIndex) {
  // Any other index, such as that of the cancel button, sends nothing.
  if (buttonIndex == kSetDefaultTemplate) {
    changeTemplate<SetDefaultShippingApi>("设置中...", "设置成功");
  } else if (buttonIndex == kDeleteTemplate) {
    changeTemplate<DeleteShippingModelApi>("删除中...", "删除成功");
  }
}

// Any answer of the server reloads the list; a failed exchange does not.
template <class Api>
void GetShippingModelViewController::changeTemplate(const char* progressText, const char* doneMessage) {
  // The id is sent as text whatever its JSON type. Both kinds of change go through the same guard,
  // so setting a default and deleting are not guarded separately.
  road(*this, std::make_shared<Api>(kit::value::description(shippingId_)))
      .progress(progressText)
      .guardedBy(changeGuard_)
      .onReply([doneMessage](GetShippingModelViewController& self, Api& api) {
        // The handler keeps only the pointer to the message, which must still be valid when the
        // reply arrives. The callers pass string literals, which last for the whole run.
        MessageShowView::showMessage(api.done() ? std::string(doneMessage) : api.errorMsg().value_or(""));
        self.loadData();
      })
      .start();
}

}  // namespace lz
