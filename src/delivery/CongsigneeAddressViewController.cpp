/*
 * Shows one address in a form that cannot be edited and offers to delete it, make it the default
 * or open it for editing. The opener sets the values before the push; viewDidLoad copies the texts
 * into the form, and the stored fields remain the source for the requests and for the edit screen.
 * Deleting and setting the default need only addressID_, share actionGuard_ and close the screen
 * on success.
 */
#include "delivery/CongsigneeAddressViewController.h"

#include "api/DeliveryRequests.h"
#include "delivery/ChangeAddressViewController.h"
#include "kit/media/Image.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Font.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "screen/Lazy.h"
#include "screen/MessageShowView.h"
#include "screen/PageStyle.h"
#include "screen/Palette.h"
#include "screen/Road.h"

namespace lz {

namespace {

constexpr double kDetailFormHeight = 200;
constexpr double kDetailButtonHeight = 45;

}  // namespace

// A getter in spite of its name: it builds the button on the first call and returns the same one
// afterwards. Making the address the default is the work of setDefaultAddressData.
const std::shared_ptr<kit::Button>& CongsigneeAddressViewController::setDefaultBtn() {
  return lazy(setDefaultBtn_, [this] {
    auto button = std::make_shared<kit::Button>();
    button->setTitle("设置成默认地址");
    button->setBackgroundColor(kSetDefaultColor);
    button->addTarget(this, &CongsigneeAddressViewController::clickSetDefaulBtn, kit::ControlEvent::TouchUpInside);
    return button;
  });
}

const std::shared_ptr<kit::Button>& CongsigneeAddressViewController::deleteBtn() {
  return lazy(deleteBtn_, [this] {
    auto button = std::make_shared<kit::Button>();
    button->setTitle("删除收货地址");
    button->setBackgroundImage(kit::Image::named("btn_click"));
    button->addTarget(this, &CongsigneeAddressViewController::clickDeleteBtn, kit::ControlEvent::TouchUpInside);
    return button;
  });
}

void CongsigneeAddressViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  auto root = view();
  congsigneeView_ = std::make_shared<congsigneeAddressView>();
  // The texts are taken from the fields once, here, so the opener has to have set them before the
  // view loads.
  congsigneeView_->nameTF()->setText(nameStr_);
  congsigneeView_->phoneTF()->setText(phoneStr_);
  congsigneeView_->addressLabel()->setText(addressStr_);
  congsigneeView_->detailAddress()->setText(detailAdrStr_);
  congsigneeView_->setCongsigneeStyle(congsigneeAddressView::kReadOnlyStyle);
  congsigneeView_->setBackgroundColor(kit::Color::whiteColor());
  root->addSubview(congsigneeView_);
  congsigneeView_->makeConstraints([&](kit::ConstraintMaker& make) {
    make.top().left().right().equalTo(root);
    make.height().equalTo(kDetailFormHeight);
  });
  root->addSubview(deleteBtn());
  // The button hangs below the form, so the form has to be in the root first. With a form height
  // of 200 and a gap of 10 it covers 210 to 255 from the top.
  deleteBtn()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().equalTo(root).inset(20);
    make.top().equalTo(congsigneeView_->bottomAnchor()).offset(10);
    make.height().equalTo(kDetailButtonHeight);
  });
  root->addSubview(setDefaultBtn());
  setDefaultBtn()->makeConstraints([&](kit::ConstraintMaker& make) {
    // Pinned to the bottom edge of the root, independent of the form and the delete button above.
    make.left().right().bottom().equalTo(root);
    make.height().equalTo(kDetailButtonHeight);
  });
  setNaviStyle();
}

void CongsigneeAddressViewController::setNaviStyle() {
  setTitle("收货地址");
  view()->setBackgroundColor(palette::kPage);
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, false);
  setupBackButton();
  auto change = std::make_shared<kit::BarButtonItem>(std::string("修改"), kit::BarButtonItemStyle::Plain, this,
                                                     &CongsigneeAddressViewController::changeAddressAction);
  change->setTitleTextAttributes({kit::Font::systemFontOfSize(16), kit::Color::whiteColor()});
  navigationItem()->setRightBarButtonItem(change);
}

void CongsigneeAddressViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  // Set again after the base call, so the page colour holds at every appearance and not just after
  // loading.
  view()->setBackgroundColor(palette::kPage);
}

void CongsigneeAddressViewController::clickSetDefaulBtn() { setDefaultAddressData(); }

void CongsigneeAddressViewController::clickDeleteBtn() { deleteAddressData(); }

void CongsigneeAddressViewController::setDefaultAddressData() {
  // Nothing is marked locally. The address list reloads when it comes back into view and tints the
  // row whose "is_default" the server then reports.
  road(*this, std::make_shared<SetDefaultApi>(addressID_))
      .progress("设置中...")
      .guardedBy(actionGuard_)
      .onDone([](CongsigneeAddressViewController& self, SetDefaultApi&) {
        MessageShowView::showMessage("设置成功");
        self.backAction();
      })
      .start();
}

void CongsigneeAddressViewController::deleteAddressData() {
  road(*this, std::make_shared<DeleteAddressApi>(addressID_))
      .progress("删除中...")
      .guardedBy(actionGuard_)
      .onDone([](CongsigneeAddressViewController& self, DeleteAddressApi&) {
        MessageShowView::showMessage("删除成功");
        // The list below drops the deleted address through its own reload on appearing; this
        // screen hands nothing back to it.
        if (auto navigation = self.navigationController()) navigation->popViewControllerAnimated(true);
      })
      .start();
}

// Passes on the stored fields, which match the form because it is read-only here. The three region
// ids have to go along: the edit screen sends them back as they are when no new region is picked.
// Everything is set before the push, since that screen fills its form while loading.
void CongsigneeAddressViewController::changeAddressAction() {
  auto change = std::make_shared<ChangeAddressViewController>();
  change->setNameStr(nameStr_);
  change->setPhoneStr(phoneStr_);
  change->setDetailAdrStr(detailAdrStr_);
  change->setAddressStr(addressStr_);
  change->setProId(proId_);
  change->setCityId(cityId_);
  change->setAreaId(areaId_);
  change->setAddressID(addressID_);
  if (auto navigation = navigationController()) navigation->pushViewController(change, true);
}

}  // namespace lz
