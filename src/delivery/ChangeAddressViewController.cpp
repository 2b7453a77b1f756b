/*
 * Lets the user edit one address and sends it back to the server. viewDidLoad copies the
 * handed-over texts into the form once; from then on the form holds the current name, phone and
 * street, while proId_, cityId_ and areaId_ hold the current region. A choice in the region sheet
 * comes back through regionChosen, and saveBtnData gathers both halves into one request. Success
 * leaves by the same backAction as the back button.
 */
#include "delivery/ChangeAddressViewController.h"

#include "api/DeliveryRequests.h"
#include "kit/media/Image.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/Target.h"
#include "screen/Lazy.h"
#include "screen/MessageShowView.h"
#include "screen/PageStyle.h"
#include "screen/Palette.h"
#include "screen/Road.h"

namespace lz {

namespace {

// The form's block is shorter than its rows: the street box reaches below it.
constexpr double kChangeFormHeight = 200;
constexpr double kChangeSaveHeight = 45;

}  // namespace

const std::shared_ptr<kit::Button>& ChangeAddressViewController::saveButton() {
  return lazy(saveButton_, [this] {
    auto button = std::make_shared<kit::Button>();
    button->setBackgroundColor(kSaveColor);
    button->setTitle("保存");
    button->titleLabel()->setFont(kit::Font::systemFontOfSize(15));
    button->addTarget(this, &ChangeAddressViewController::clickSaveBtn, kit::ControlEvent::TouchUpInside);
    return button;
  });
}

void ChangeAddressViewController::viewDidLoad() {
  kit::ViewController::viewDidLoad();
  congsigneeView_ = std::make_shared<congsigneeAddressView>();
  congsigneeView_->setBackgroundColor(kit::Color::whiteColor());
  // The setters only store strings, so a value set after this point no longer reaches the form.
  congsigneeView_->nameTF()->setText(nameStr_);
  congsigneeView_->phoneTF()->setText(phoneStr_);
  congsigneeView_->addressLabel()->setText(addressStr_);
  congsigneeView_->detailAddress()->setText(detailAdrStr_);
  congsigneeView_->setCongsigneeStyle(congsigneeAddressView::kChangeStyle);
  // The controller owns the sheet and the sheet holds this callback, so a strong capture would
  // form a cycle and neither would be freed. If the controller is already gone, the choice is
  // dropped.
  std::weak_ptr<ChangeAddressViewController> weak = kit::weakFrom(this);
  regionSheet_ = RegionPickerSheet::create({}, [weak](const RegionPickerSheet::Region& region) {
    if (auto self = weak.lock()) self->regionChosen(region);
  });
  // Has to follow the creation of the form and the sheet, because it adds the one to the view and
  // installs the other.
  layoutPageSubviews();
  setNaviStyle();
  regionTap_ = std::make_shared<kit::TapGestureRecognizer>();
  regionTap_->addTarget(this, &ChangeAddressViewController::chooseCommunity);
  // The region is a label and cannot be typed into; this tap is the way to change it.
  congsigneeView_->addressLabel()->addGestureRecognizer(regionTap_);
}

void ChangeAddressViewController::layoutPageSubviews() {
  auto root = view();
  root->addSubview(congsigneeView_);
  congsigneeView_->makeConstraints([&](kit::ConstraintMaker& make) {
    make.top().left().right().equalTo(root);
    make.height().equalTo(kChangeFormHeight);
  });
  root->addSubview(saveButton());
  saveButton()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().bottom().equalTo(root);
    make.height().equalTo(kChangeSaveHeight);
  });
  regionSheet_->install(root);
}

void ChangeAddressViewController::setNaviStyle() {
  setTitle("修改收货地址");
  view()->setBackgroundColor(palette::kPage);
  // Shows the bar in case the previous screen had hidden it; outside a navigation controller there
  // is none to show.
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, false);
  navigationItem()->setLeftBarButtonItem(std::make_shared<kit::BarButtonItem>(
      kit::Image::named("back"), kit::BarButtonItemStyle::Plain, this, &ChangeAddressViewController::backAction));
}

void ChangeAddressViewController::chooseCommunity() {
  congsigneeView_->resignFirstResponder();
  view()->resignFirstResponder();
  regionSheet_->chooseCommunity();
}

// The label and the three ids change together, so the region on screen is the one that will be
// sent. Only the ids go into the request; updating the text alone would leave the old region on
// the server.
void ChangeAddressViewController::regionChosen(const RegionPickerSheet::Region& region) {
  congsigneeView_->addressLabel()->setText(region.text);
  proId_ = region.provinceId;
  cityId_ = region.cityId;
  areaId_ = region.areaId;
}

void ChangeAddressViewController::clickSaveBtn() { saveBtnData(); }

// Name, phone and street are read from the form at the moment of saving, not from nameStr_ and its
// siblings, which still hold the values handed over. addressID_ stays as the opener set it and
// tells the server which address to change.
void ChangeAddressViewController::saveBtnData() {
  road(*this, std::make_shared<ChangeAddressApi>(addressID_, congsigneeView_->nameTF()->text(),
                                                 congsigneeView_->phoneTF()->text(), proId_, cityId_, areaId_,
                                                 congsigneeView_->detailAddress()->text()))
      .progress("修改中...")
      .onDone([](ChangeAddressViewController& self, ChangeAddressApi&) {
        MessageShowView::showMessage("修改成功");
        self.backAction();
      })
      .start();
}

void ChangeAddressViewController::backAction() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

}  // namespace lz
