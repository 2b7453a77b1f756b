/*
 * Builds the form for a new delivery address, checks what was entered and sends it. Name, mobile
 * number and street are read from their fields only when saving, while the region's ids are stored
 * as soon as the region sheet reports a choice. The text delegates tell the sheet when editing
 * starts and stops. The sheet has to be created before the layout step, which installs it in the
 * root view.
 */
#include "delivery/AddCongsigneeAddressViewController.h"

#include "api/DeliveryRequests.h"
#include "app/ObjectHelper.h"
#include "kit/foundation/Text.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Target.h"
#include "screen/Lazy.h"
#include "screen/MessageShowView.h"
#include "screen/PageStyle.h"
#include "screen/Palette.h"
#include "screen/Road.h"

#include <algorithm>
#include <cctype>

namespace lz {

namespace {

constexpr double kAddFormHeight = 260;
constexpr double kAddSaveHeight = 45;

// The unsigned char parameter matters: UTF-8 bytes of a Chinese name lie above 127, and
// std::isdigit is undefined for the negative values a signed char would give. An empty name yields
// false, so emptiness needs its own test.
bool nameHoldsDigit(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

// The first failing check's message, or nothing when every entry passes.
const char* addressEntryProblem(const std::string& name, const std::string& mobile, const std::string& region,
                                const std::string& street) {
  if (ObjectHelper::isNullString(name)) return "请输入姓名";
  if (nameHoldsDigit(name)) return "姓名不能包含数字";
  // The length is counted in UTF-16 units, not in bytes. This runs only after both name tests
  // pass, so 张3 with a short number gets the digit message first.
  if (kit::text::utf16Length(mobile) != PageStyle::kPhoneLength) return "请输入正确的手机号码";
  // The label's text doubles as the sign that a region was picked: regionChosen overwrites the
  // prompt in the same step that stores the ids. The form must therefore show exactly this
  // constant until then.
  if (region == congsigneeAddressView::kRegionPrompt) return "请选择地址";
  if (ObjectHelper::isNullString(street)) return "请输入详细地址";
  return nullptr;
}

}  // namespace

const std::shared_ptr<congsigneeAddressView>& AddCongsigneeAddressViewController::congsigneeView() {
  return lazy(congsigneeView_, [] {
    auto form = std::make_shared<congsigneeAddressView>();
    form->setBackgroundColor(kit::Color::whiteColor());
    form->setCongsigneeStyle(congsigneeAddressView::kAddStyle);
    return form;
  });
}

const std::shared_ptr<kit::Button>& AddCongsigneeAddressViewController::saveButton() {
  return lazy(saveButton_, [this] {
    auto button = std::make_shared<kit::Button>();
    button->setBackgroundColor(kSaveColor);
    button->setTitle("保存");
    button->titleLabel()->setFont(kit::Font::systemFontOfSize(15));
    button->addTarget(this, &AddCongsigneeAddressViewController::clickSaveBtn, kit::ControlEvent::TouchUpInside);
    return button;
  });
}

void AddCongsigneeAddressViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  view()->setBackgroundColor(palette::kPage);
  // The controller owns the sheet and the sheet is given this callback, so a strong capture would
  // keep both alive in a cycle.
  std::weak_ptr<AddCongsigneeAddressViewController> weak = kit::weakFrom(this);
  regionSheet_ = RegionPickerSheet::create({kKeyboardRefusal, false}, [weak](const RegionPickerSheet::Region& region) {
    if (auto self = weak.lock()) self->regionChosen(region);
  });
  layoutPageSubviews();
  setNaviStyle();

  auto form = congsigneeView();
  form->nameTF()->setDelegate(kit::weakFrom(this));
  form->phoneTF()->setDelegate(kit::weakFrom(this));
  form->detailAddress()->setDelegate(kit::weakFrom(this));
  regionTap_ = std::make_shared<kit::TapGestureRecognizer>();
  regionTap_->addTarget(this, &AddCongsigneeAddressViewController::chooseCommunity);
  form->addressLabel()->addGestureRecognizer(regionTap_);
}

void AddCongsigneeAddressViewController::setNaviStyle() { PageStyle::showBar(*this, "新增收货地址"); }

void AddCongsigneeAddressViewController::layoutPageSubviews() {
  auto root = view();
  root->addSubview(congsigneeView());
  root->addSubview(saveButton());
  congsigneeView()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.top().left().right().equalTo(root);
    make.height().equalTo(kAddFormHeight);
  });
  saveButton()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().bottom().equalTo(root);
    make.height().equalTo(kAddSaveHeight);
  });
  regionSheet_->install(root);
}

void AddCongsigneeAddressViewController::chooseCommunity() {
  congsigneeView()->resignFirstResponder();
  view()->resignFirstResponder();
  regionSheet_->chooseCommunity();
}

// Label and ids change together, so the region on screen is the one that will be sent.
void AddCongsigneeAddressViewController::regionChosen(const RegionPickerSheet::Region& region) {
  congsigneeView()->addressLabel()->setText(region.text);
  chosenRegion_ = region;
}

void AddCongsigneeAddressViewController::clickSaveBtn() { addAddressData(); }

void AddCongsigneeAddressViewController::addAddressData() {
  auto form = congsigneeView();
  const std::string name = form->nameTF()->text();
  const std::string mobile = form->phoneTF()->text();
  const std::string street = form->detailAddress()->text();
  if (const char* problem = addressEntryProblem(name, mobile, form->addressLabel()->text(), street)) {
    MessageShowView::showMessage(problem);
    return;
  }
  // Only the region's three ids go out, its text stays on the screen. The done handler gets the
  // controller as self and so needs no capture of this.
  road(*this, std::make_shared<AddAddressApi>(name, mobile, chosenRegion_.provinceId, chosenRegion_.cityId,
                                              chosenRegion_.areaId, street))
      .progress("添加中...")
      .guardedBy(saveGuard_)
      .onDone([](AddCongsigneeAddressViewController& self, AddAddressApi&) {
        MessageShowView::showMessage("添加成功");
        self.backAction();
      })
      .start();
}

void AddCongsigneeAddressViewController::backAction() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

// --- Keyboard tracking ------------------------------------------------------------------

void AddCongsigneeAddressViewController::textFieldDidBeginEditing(kit::TextField&) {
  regionSheet_->setKeyboardOpen(true);
}

void AddCongsigneeAddressViewController::textFieldDidEndEditing(kit::TextField&) { keyboardClosed(); }

// The text view reports through its "should" callbacks, so this must return true for editing to
// begin.
bool AddCongsigneeAddressViewController::textViewShouldBeginEditing(kit::TextView&) {
  regionSheet_->setKeyboardOpen(true);
  return true;
}

bool AddCongsigneeAddressViewController::textViewShouldEndEditing(kit::TextView&) {
  keyboardClosed();
  return true;
}

// Both end callbacks finish here. Besides clearing the sheet's flag it puts the view's origin back
// to (0, 64) and keeps the size: a 375 by 600 view ends up at (0, 64, 375, 600).
void AddCongsigneeAddressViewController::keyboardClosed() {
  regionSheet_->setKeyboardOpen(false);
  const kit::Rect frame = view()->frame();
  view()->setFrame(kit::Rect(0, 64, frame.width(), frame.height()));
}

}  // namespace lz
