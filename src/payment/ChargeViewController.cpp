/*
 * Builds one page of channel row, amount field and pay button, and keeps the chosen channel in
 * payType_, which starts as Alipay and changes when the pushed channel list calls
 * selectedPayment(). chargeAction() puts payType_ and the typed text into an order request, then
 * gives the reply to RechargeHandOver with paymentFinished() as its callback. The views come from
 * lazy getters that create them on first use, and viewDidLoad() adds them all to the tree before
 * layoutPageSubviews() ties them together. A second channel row is built and laid out too, but it
 * is hidden.
 */
#include "payment/ChargeViewController.h"

#include "api/PaymentRequests.h"
#include "app/ObjectHelper.h"
#include "kit/foundation/Value.h"
#include "kit/media/Image.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/TapGestureRecognizer.h"
#include "payment/PaymentChannels.h"
#include "payment/PaymentViewController.h"
#include "payment/RechargeHandOver.h"
#include "screen/Lazy.h"
#include "screen/MessageShowView.h"
#include "screen/NoticeAlert.h"
#include "screen/PageStyle.h"
#include "screen/Palette.h"
#include "screen/Road.h"

#include <algorithm>

namespace lz {

namespace {

constexpr double kChargeRowHeight = 50;
constexpr double kChargeMargin = 20;

std::shared_ptr<kit::View> whiteRow() {
  auto row = std::make_shared<kit::View>();
  row->setBackgroundColor(kit::Color::whiteColor());
  return row;
}

}  // namespace

void ChargeViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  auto root = view();
  // The getter has to run before the member is used: alipayView() fills alipayView_, which the
  // next two lines dereference. The same order holds for unionpayView_ and priceTextField_ below.
  root->addSubview(alipayView());
  alipayView_->addSubview(alipayImageView());
  alipayView_->addSubview(alipayselectButton());
  root->addSubview(line2View());
  root->addSubview(unionpayView());
  unionpayView_->addSubview(unionpayImageView());
  unionpayView_->addSubview(unionpayselectButton());
  root->addSubview(priceTextField());
  priceTextField_->addSubview(priceLabel());
  root->addSubview(chargeButton());
  // The constraints tie views to their parents and neighbours, so this comes after the last
  // addSubview.
  layoutPageSubviews();
  loadData();
  auto tap = std::make_shared<kit::TapGestureRecognizer>();
  // The recognizer goes on the whole first row, so a tap anywhere in it opens the channel list.
  // The second row gets none.
  tap->addTarget(this, &ChargeViewController::selectPaymentAction);
  alipayView_->addGestureRecognizer(tap);
}

void ChargeViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  // Done on each appearance, not once at load, so the bar is back when the page returns after a
  // screen that hid it.
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, false);
  view()->setBackgroundColor(palette::kPage);
  setupConfigure();
}

void ChargeViewController::setupConfigure() {
  setTitle("充值");
  // isHome_ is read each time the page appears. A tab root has nothing to pop to, so its left item
  // is cleared instead of being given a back button.
  if (!isHome_) {
    setupBackButton();
  } else {
    navigationItem()->setLeftBarButtonItem(nullptr);
  }
}

// Runs once, from viewDidLoad(). Called on each appearance instead, it would set payType_ back to
// Alipay when the user returns from the channel list and so lose the pick.
void ChargeViewController::loadData() {
  alipayselectButton()->setSelected(true);
  payType_ = PaymentChannels::kAlipay;
}

void ChargeViewController::backAction() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

bool ChargeViewController::validateNumber(const std::string& text) {
  // Works byte by byte: "100" passes, "12.5" stops at the dot, and a full-width digit fails on its
  // first UTF-8 byte.
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// --- Views ------------------------------------------------------------------------------

const std::shared_ptr<kit::View>& ChargeViewController::alipayView() { return lazy(alipayView_, whiteRow); }

const std::shared_ptr<kit::ImageView>& ChargeViewController::alipayImageView() {
  return lazy(alipayImageView_, [] { return std::make_shared<kit::ImageView>(kit::Image::named("aliayIcon")); });
}

const std::shared_ptr<kit::Button>& ChargeViewController::alipayselectButton() {
  return lazy(alipayselectButton_, [] {
    auto button = std::make_shared<kit::Button>();
    button->setImage(kit::Image::named("more"));
    // The arrow is part of the row: a tap on it opens the channel list like the rest of the row.
    button->setUserInteractionEnabled(false);
    return button;
  });
}

const std::shared_ptr<kit::View>& ChargeViewController::line2View() {
  return lazy(line2View_, [] {
    auto line = std::make_shared<kit::View>();
    line->setBackgroundColor(kit::Color::rgb(236, 236, 236));
    return line;
  });
}

const std::shared_ptr<kit::View>& ChargeViewController::unionpayView() { return lazy(unionpayView_, whiteRow); }

const std::shared_ptr<kit::ImageView>& ChargeViewController::unionpayImageView() {
  return lazy(unionpayImageView_, [this] {
    // Creating the icon hides the row it belongs to, and the select button inside goes with it.
    // viewDidLoad() asks for the icon, so the row is hidden before the page first shows. Whoever
    // wants the row visible has to change this line or unhide the row after the icon exists.
    unionpayView()->setHidden(true);
    return std::make_shared<kit::ImageView>(kit::Image::named("unionPayIcon"));
  });
}

const std::shared_ptr<kit::Button>& ChargeViewController::unionpayselectButton() {
  return lazy(unionpayselectButton_, [] {
    auto button = std::make_shared<kit::Button>();
    button->setImage(kit::Image::named("unpressed"));
    button->setImage(kit::Image::named("pressed"), kit::ControlState::Selected);
    return button;
  });
}

const std::shared_ptr<kit::Label>& ChargeViewController::priceLabel() {
  return lazy(priceLabel_, [] {
    auto label = std::make_shared<kit::Label>();
    label->setText("金额");
    label->setFont(kit::Font::systemFontOfSize(16));
    return label;
  });
}

const std::shared_ptr<kit::TextField>& ChargeViewController::priceTextField() {
  return lazy(priceTextField_, [] {
    auto field = PageStyle::paddedField("请输入充值金额", 80, 20, 16);
    // The number pad has digits but no decimal point, so an amount typed on it is a whole number.
    field->setKeyboardType(kit::KeyboardType::NumberPad);
    return field;
  });
}

const std::shared_ptr<kit::Button>& ChargeViewController::chargeButton() {
  return lazy(chargeButton_, [this] {
    auto button = std::make_shared<kit::Button>();
    button->setTitle("确认支付");
    button->setTitleColor(kit::Color::whiteColor());
    button->setBackgroundColor(kit::Color::rgb(232, 59, 52));
    button->titleLabel()->setFont(kit::Font::systemFontOfSize(16));
    button->setCornerRadius(5);
    button->addTarget(this, &ChargeViewController::chargeAction, kit::ControlEvent::TouchUpInside);
    return button;
  });
}

void ChargeViewController::layoutPageSubviews() {
  auto root = view();
  alipayView()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().top().equalTo(root);
    make.height().equalTo(kChargeRowHeight);
  });
  alipayImageView()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(alipayView_).offset(kChargeMargin);
    make.centerY().equalTo(alipayView_);
  });
  alipayselectButton()->makeConstraints([&](kit::ConstraintMaker& make) {
    // Offsets grow to the right, so a margin from the right edge has to be negative.
    make.right().equalTo(alipayView_).offset(-kChargeMargin);
    make.centerY().equalTo(alipayView_);
  });
  line2View()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().equalTo(root);
    make.top().equalTo(alipayView_->bottomAnchor());
    make.height().equalTo(1);
  });
  unionpayView()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().equalTo(root);
    make.top().equalTo(line2View_->bottomAnchor());
    make.height().equalTo(kChargeRowHeight);
  });
  unionpayImageView()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(unionpayView_).offset(kChargeMargin);
    make.centerY().equalTo(unionpayView_);
  });
  unionpayselectButton()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.right().equalTo(unionpayView_).offset(-kChargeMargin);
    make.centerY().equalTo(unionpayView_);
  });
  priceTextField()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().equalTo(root);
    // The field hangs from the hidden row, not from the line, so the row's 50 stay as blank space
    // above it. Removing that row means giving the field a new anchor.
    make.top().equalTo(unionpayView_->bottomAnchor()).offset(20);
    make.height().equalTo(kChargeRowHeight);
  });
  // The field spans the page from its left edge, so 20 inside it is 20 from the page's edge.
  priceLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(priceTextField_).offset(kChargeMargin);
    make.centerY().equalTo(priceTextField_);
  });
  chargeButton()->makeConstraints([&](kit::ConstraintMaker& make) {
    // The inset applies to both sides: on a page 375 wide the button runs from 20 to 355.
    make.left().right().equalTo(root).inset(kChargeMargin);
    make.top().equalTo(priceTextField_->bottomAnchor()).offset(30);
    make.height().equalTo(kChargeRowHeight);
  });
}

// --- Channel ----------------------------------------------------------------------------

void ChargeViewController::selectPaymentAction() {
  auto list = std::make_shared<PaymentViewController>();
  // The list gets a weak reference to this screen, which it calls back through selectedPayment().
  list->setDelegate(kit::weakFrom(this));
  // Set before the push, because the push is when the tab bar is hidden or kept.
  list->setHidesBottomBarWhenPushed(true);
  if (auto navigation = navigationController()) navigation->pushViewController(list, true);
}

void ChargeViewController::selectedPayment(const kit::Json& payment) {
  // The id is kept as text, the form in which both iconName() below and the order request in
  // chargeAction() take it.
  payType_ = kit::value::description(kit::field(payment, "paymentId"));
  // The first row serves for whichever channel is chosen: its icon is swapped here, although the
  // view is named after Alipay.
  alipayImageView()->setImage(kit::Image::named(PaymentChannels::iconName(payType_)));
}

// --- Paying -----------------------------------------------------------------------------

void ChargeViewController::paymentFinished(bool paid) {
  // Static, so it needs no screen: a channel may answer after the page has closed, and the result
  // is still shown.
  if (!paid) {
    MessageShowView::showMessage("充值失败");
    return;
  }
  NoticeAlert::show("充值成功");
}

void ChargeViewController::chargeAction() {
  const std::string money = priceTextField()->text();
  // Stops here before any request is made, so an empty amount never reaches the server.
  if (ObjectHelper::isNullString(money)) {
    NoticeAlert::show("请输入金额", "提示");
    return;
  }
  // The request takes the channel and amount as they are at the tap. chargeGuard_ belongs to the
  // screen, so repeated taps share it and a second order is not started while one is under way.
  road(*this, std::make_shared<GetRePayOrderApi>(payType_, money))
      .progress("获取中...")
      .guardedBy(chargeGuard_)
      .onDone([](ChargeViewController&, GetRePayOrderApi& api) {
        // The channel the request was made for, whatever the row shows by now.
        const std::string payType = api.field("payType");
        // NoPay means that no payment was started, so no callback will follow and the failure is
        // reported here. For the other outcomes nothing is reported at this point;
        // paymentFinished() was handed over to be called with the result.
        if (RechargeHandOver::handOver(payType, api.result(), &ChargeViewController::paymentFinished) ==
            RechargeHandOver::Outcome::NoPay) {
          paymentFinished(false);
        }
      })
      .start();
}

}  // namespace lz
