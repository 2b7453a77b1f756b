/*
 * Builds a page with two stacked rows, a region label that opens the region sheet and a street
 * text field, plus bar buttons for going back and for checking both texts. The row views are made
 * through lazy accessors, so building, layout and later reads share the same objects. viewDidLoad
 * adds the views, creates the region sheet and only then sets the constraints. A choice in the
 * sheet comes back through regionChosen into the label, whose text saveAddress reads. While the
 * street field is edited, the view may be lifted clear of the keyboard, and the sheet is told that
 * the keyboard is open.
 */
#include "delivery/EditAddressViewController.h"

#include "app/ObjectHelper.h"
#include "kit/foundation/Text.h"
#include "kit/media/Image.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/KeyboardManager.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Target.h"
#include "kit/ui/Window.h"
#include "screen/Lazy.h"
#include "screen/MessageShowView.h"
#include "screen/Road.h"

namespace lz {

namespace {

constexpr double kEditRowHeight = 60;
constexpr double kEditTitleWidth = 70;
constexpr double kEditTitleHeight = 14;
constexpr double kEditValueHeight = 30;
// The view's resting top, which textFieldDidEndEditing restores. The overlap sum uses it twice,
// once to turn a position in the view into one on the screen and once as extra room above the
// keyboard.
constexpr double kEditBarBottom = 64;
// Added to every lift, so even an overlap of 0 moves the view by 50 points.
constexpr double kEditLiftMargin = 50;
// The limit is negative, so a field that ends up to 24 points short of the overlap line is lifted
// too. At exactly -24 the lift is -24 + 50 = 26 points, which means a lift made from the street
// field never goes downwards.
constexpr double kEditNoLiftBelow = -24;
constexpr kit::Color kEditTitleColor = kit::Color::rgb(51, 51, 51);
constexpr kit::Color kEditLineColor = kit::Color::rgb(212, 212, 212);

std::shared_ptr<kit::View> editRow() {
  auto row = std::make_shared<kit::View>();
  row->setBackgroundColor(kit::Color::whiteColor());
  row->setUserInteractionEnabled(true);
  return row;
}

std::shared_ptr<kit::Label> editTitle(const char* text) {
  auto label = std::make_shared<kit::Label>();
  label->setText(text);
  label->setFont(kit::Font::systemFontOfSize(14));
  label->setTextColor(kEditTitleColor);
  label->setTextAlignment(kit::TextAlignment::Left);
  return label;
}

// The title 20 points in and centred on its row, its value from the title's right edge to 20
// points before the view's right edge, centred on the title.
void placeEditRow(const std::shared_ptr<kit::View>& root, const std::shared_ptr<kit::View>& title,
                  const std::shared_ptr<kit::View>& value, const std::shared_ptr<kit::View>& row) {
  // Horizontal places are taken from the root and vertical ones from the row. This agrees because
  // layoutPageSubviews makes both rows as wide as the root.
  title->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(root).offset(20);
    make.width().equalTo(kEditTitleWidth);
    make.height().equalTo(kEditTitleHeight);
    make.centerY().equalTo(row);
  });
  // The value starts at 20 + 70 = 90, so on a root 320 points wide it runs from 90 to 300. Being
  // 30 high and centred in a row of 60, it sits 15 points below the row's top, a figure that
  // enters the keyboard sum.
  value->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(title->rightAnchor());
    make.right().equalTo(root).offset(-20);
    make.height().equalTo(kEditValueHeight);
    make.centerY().equalTo(title);
  });
}

}  // namespace

// --- Views ------------------------------------------------------------------------------

const std::shared_ptr<kit::View>& EditAddressViewController::chooseCommunityView() {
  return lazy(chooseCommunityView_, editRow);
}

const std::shared_ptr<kit::Label>& EditAddressViewController::chooseCommunityLabel() {
  return lazy(chooseCommunityLabel_, [] { return editTitle("所在地区:"); });
}

const std::shared_ptr<kit::Label>& EditAddressViewController::chooseCommunityTextLabel() {
  return lazy(chooseCommunityTextLabel_, [this] {
    auto label = std::make_shared<kit::Label>();
    label->setFont(kit::Font::systemFontOfSize(14));
    // The label acts as a button here, so it has to accept touches for the recognizer below to
    // receive the tap.
    label->setUserInteractionEnabled(true);
    regionTap_ = std::make_shared<kit::TapGestureRecognizer>();
    regionTap_->addTarget(this, &EditAddressViewController::chooseCommunity);
    label->addGestureRecognizer(regionTap_);
    return label;
  });
}

const std::shared_ptr<kit::Label>& EditAddressViewController::line1Label() {
  return lazy(line1Label_, [] {
    auto line = std::make_shared<kit::Label>();
    line->setBackgroundColor(kEditLineColor);
    return line;
  });
}

const std::shared_ptr<kit::View>& EditAddressViewController::addressView() { return lazy(addressView_, editRow); }

const std::shared_ptr<kit::Label>& EditAddressViewController::addressLabel() {
  return lazy(addressLabel_, [] { return editTitle("详细地址:"); });
}

const std::shared_ptr<kit::TextField>& EditAddressViewController::addressTextField() {
  return lazy(addressTextField_, [this] {
    auto field = std::make_shared<kit::TextField>();
    field->setFont(kit::Font::systemFontOfSize(14));
    // An empty view 10 points wide serves as the left view, shown in every state, so the text
    // begins 10 points inside the field.
    field->setLeftView(std::make_shared<kit::View>(kit::Rect(0, 0, 10, 30)));
    field->setLeftViewMode(kit::TextFieldViewMode::Always);
    field->setTag(kStreetFieldTag);
    // The delegate is passed as a weak pointer, so the field does not keep alive the controller
    // that owns it.
    field->setDelegate(kit::weakFrom(this));
    return field;
  });
}

// --- Building ---------------------------------------------------------------------------

void EditAddressViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  initializeSelfVCSetting();
  // The keyboard manager is a shared object, so this switch is not confined to this page.
  kit::KeyboardManager::shared().setEnableAutoToolbar(false);
  auto root = view();
  root->addSubview(chooseCommunityView());
  chooseCommunityView()->addSubview(chooseCommunityLabel());
  chooseCommunityView()->addSubview(chooseCommunityTextLabel());
  chooseCommunityView()->addSubview(line1Label());
  root->addSubview(addressView());
  addressView()->addSubview(addressLabel());
  addressView()->addSubview(addressTextField());
  // The controller owns the sheet and the sheet holds this callback. A strong pointer in the
  // callback would close a cycle and neither would be freed, hence the weak one, locked at each
  // call.
  std::weak_ptr<EditAddressViewController> weak = kit::weakFrom(this);
  regionSheet_ = RegionPickerSheet::create({std::string(), true}, [weak](const RegionPickerSheet::Region& region) {
    if (auto self = weak.lock()) self->regionChosen(region);
  });
  regionSheet_->install(root);
  layoutPageSubviews();
  layoutReadyData();
}

void EditAddressViewController::layoutPageSubviews() {
  auto root = view();
  chooseCommunityView()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.top().left().right().equalTo(root);
    make.height().equalTo(kEditRowHeight);
  });
  placeEditRow(root, chooseCommunityLabel(), chooseCommunityTextLabel(), chooseCommunityView());
  // The line lies inside the first row, on its last point, so it takes no height of its own and
  // the second row starts at 60.
  line1Label()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().equalTo(root).inset(20);
    make.height().equalTo(1);
    make.bottom().equalTo(chooseCommunityView());
  });
  addressView()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.top().equalTo(chooseCommunityView()->bottomAnchor());
    make.left().right().equalTo(root);
    make.height().equalTo(kEditRowHeight);
  });
  placeEditRow(root, addressLabel(), addressTextField(), addressView());
}

void EditAddressViewController::layoutReadyData() {}

void EditAddressViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  view()->setBackgroundColor(kPageColor);
  // The title and bar buttons are set again at every appearance, not just once after loading.
  setupConfigureView();
}

void EditAddressViewController::setupConfigureView() {
  setTitle("修改所在地");
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, true);
  navigationItem()->setLeftBarButtonItem(std::make_shared<kit::BarButtonItem>(
      kit::Image::named("back"), kit::BarButtonItemStyle::Plain, this, &EditAddressViewController::backAction));
  navigationItem()->setRightBarButtonItem(std::make_shared<kit::BarButtonItem>(
      std::string("保存"), kit::BarButtonItemStyle::Plain, this, &EditAddressViewController::saveAddress));
}

void EditAddressViewController::backAction() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

// --- Region and saving ------------------------------------------------------------------

void EditAddressViewController::chooseCommunity() { regionSheet_->chooseCommunity(); }

void EditAddressViewController::regionChosen(const RegionPickerSheet::Region& region) {
  // The label's text is the value saveAddress later checks, so changing what is shown here changes
  // that check too.
  chooseCommunityTextLabel()->setText(region.text);
}

// Both texts are tested as escaped for a URL, so a text of spaces counts as filled.
void EditAddressViewController::saveAddress() {
  const std::string region = kit::text::percentEncodeLenient(chooseCommunityTextLabel()->text());
  const std::string street = kit::text::percentEncodeLenient(addressTextField()->text());
  // One message at a time, region first: with both rows empty only the region message appears.
  if (ObjectHelper::isNullString(region)) {
    MessageShowView::showMessage("请选择地区");
  } else if (ObjectHelper::isNullString(street)) {
    MessageShowView::showMessage("请填写详细地址");
  }
}

void EditAddressViewController::deleteAddress() {}

void EditAddressViewController::alertViewClickedButtonAtIndex(kit::AlertView& alertView, long buttonIndex) {
  if (buttonIndex == alertView.firstOtherButtonIndex()) deleteAddress();
}

// --- The street field -------------------------------------------------------------------

void EditAddressViewController::textFieldDidBeginEditing(kit::TextField& textField) {
  const double screenHeight = kit::Screen::mainScreen().bounds().height();
  const double overlap = addressView()->frame().y() + textField.frame().y() + textField.frame().height() +
                         kEditBarBottom - (screenHeight - kit::Window::kKeyboardHeight - kEditBarBottom);
  if (overlap >= kEditNoLiftBelow) setViewAnimationWithDetaheight(overlap);
  regionSheet_->setKeyboardOpen(true);
}

void EditAddressViewController::setViewAnimationWithDetaheight(double detaHeight) {
  // Top and height change by the same amount, so the bottom edge stays in place. An overlap of 10
  // gives a lift of 60, and a top of 64 becomes 4.
  const double lift = detaHeight + kEditLiftMargin;
  const kit::Rect frame = view()->frame();
  const kit::Rect lifted(frame.x(), frame.y() - lift, frame.width(), frame.height() + lift);
  view()->setFrame(lifted);
  kit::View::animateWithDuration(0.3, [&] { view()->setFrame(lifted); });
}

void EditAddressViewController::textFieldDidEndEditing(kit::TextField&) {
  regionSheet_->setKeyboardOpen(false);
  const kit::Rect frame = view()->frame();
  // The top is set outright instead of being lowered by the last lift, so this also holds when the
  // edit began without one.
  view()->setFrame(kit::Rect(0, kEditBarBottom, frame.width(), frame.height()));
}

bool EditAddressViewController::textFieldShouldReturn(kit::TextField& textField) {
  textField.resignFirstResponder();
  return true;
}

}  // namespace lz
