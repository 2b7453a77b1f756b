/*
 * Shows the balance and the pending amount, first from the session and then from a profile
 * request. viewDidLoad builds the views, places them and sends the request; informationArrived
 * writes the reply to the session and to both labels. The request is sent from viewDidLoad and not
 * on each appearance, so coming back from a pushed screen renews only the navigation bar. The two
 * buttons and the right bar item each push a new screen.
 */
#include "payment/MyBalanceViewController.h"

#include "account/records/InformationModel.h"
#include "api/AccountRequests.h"
#include "app/records/SessionStore.h"
#include "kit/foundation/Value.h"
#include "kit/media/Image.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Font.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "orders/OrderCounters.h"
#include "payment/ChargeViewController.h"
#include "payment/GetCrashViewController.h"
#include "payment/MyBalanceDetailViewController.h"
#include "screen/Lazy.h"
#include "screen/Money.h"
#include "screen/PageStyle.h"
#include "screen/Palette.h"
#include "screen/Road.h"

namespace lz {

namespace {

// Holds the look both buttons share. The action is left to the caller, since a free function has
// no screen to use as target.
std::shared_ptr<kit::Button> balanceButton(const char* title, const char* backgroundImage) {
  auto button = std::make_shared<kit::Button>();
  button->setTitle(title);
  button->setBackgroundImage(kit::Image::named(backgroundImage));
  button->titleLabel()->setFont(kit::Font::systemFontOfSize(16));
  return button;
}

}  // namespace

void MyBalanceViewController::viewDidLoad() {
  kit::ViewController::viewDidLoad();
  auto root = view();
  // The labels take their text from the session as they are created, so there is something to read
  // while loadInformation is still waiting. The views must also be in the root before
  // setConstrains ties them to it and to each other.
  root->addSubview(titleImage());
  root->addSubview(moneyLabel());
  root->addSubview(unMoneyLabel());
  root->addSubview(rechargeButton());
  root->addSubview(getCrashButton());
  setConstrains();
  loadInformation();
}

void MyBalanceViewController::viewWillAppear(bool animated) {
  kit::ViewController::viewWillAppear(animated);
  // Repeated on each appearance because the bar belongs to the navigation controller and is shared
  // with the other screens on its stack, which may have hidden it.
  setNaviStyle();
}

void MyBalanceViewController::setNaviStyle() {
  // The first false shows the bar, the second does so without animation.
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, false);
  setTitle("我的余额");
  view()->setBackgroundColor(palette::kPage);
  navigationItem()->setLeftBarButtonItem(std::make_shared<kit::BarButtonItem>(
      kit::Image::named("back"), kit::BarButtonItemStyle::Plain, this, &MyBalanceViewController::backAction));
  auto detail = std::make_shared<kit::BarButtonItem>("余额明细", kit::BarButtonItemStyle::Plain, this,
                                                     &MyBalanceViewController::balanceDetailItemAction);
  detail->setTitleTextAttributes({kit::Font::systemFontOfSize(14), kit::Color::whiteColor()});
  navigationItem()->setRightBarButtonItem(detail);
}

void MyBalanceViewController::backAction() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void MyBalanceViewController::balanceDetailItemAction() {
  if (auto navigation = navigationController()) {
    navigation->pushViewController(std::make_shared<MyBalanceDetailViewController>(), true);
  }
}

void MyBalanceViewController::rechangeButtonAction() {
  auto charge = std::make_shared<ChargeViewController>();
  // Set before the push, so the value is there when the pushed screen loads its view.
  charge->setIsHome(false);
  if (auto navigation = navigationController()) navigation->pushViewController(charge, true);
}

void MyBalanceViewController::getCrashButtonAction() {
  if (auto navigation = navigationController()) {
    navigation->pushViewController(std::make_shared<GetCrashViewController>(), true);
  }
}

// --- Views ------------------------------------------------------------------------------

const std::shared_ptr<kit::ImageView>& MyBalanceViewController::titleImage() {
  return lazy(titleImage_, [] { return std::make_shared<kit::ImageView>(kit::Image::named("balance")); });
}

const std::shared_ptr<kit::Label>& MyBalanceViewController::moneyLabel() {
  return lazy(moneyLabel_, [] {
    auto label = std::make_shared<kit::Label>();
    label->setFont(kit::Font::systemFontOfSize(20));
    label->setTextAlignment(kit::TextAlignment::Center);
    // Read from the session once, when the label is created. A later change in the session does
    // not reach the label by itself; informationArrived sets the text anew.
    label->setText("￥" + SessionStore::text(SessionStore::shared().money()));
    return label;
  });
}

const std::shared_ptr<kit::Label>& MyBalanceViewController::unMoneyLabel() {
  return lazy(unMoneyLabel_, [] {
    auto label = std::make_shared<kit::Label>();
    label->setFont(kit::Font::systemFontOfSize(16));
    // The plus sign marks this as money on top of the balance, not as a part of it.
    label->setText("(+￥" + SessionStore::text(SessionStore::shared().unDoneMoney()) + ")");
    return label;
  });
}

const std::shared_ptr<kit::Button>& MyBalanceViewController::rechargeButton() {
  return lazy(rechargeButton_, [this] {
    auto button = balanceButton("充值", "btn_click");
    button->addTarget(this, &MyBalanceViewController::rechangeButtonAction, kit::ControlEvent::TouchUpInside);
    return button;
  });
}

const std::shared_ptr<kit::Button>& MyBalanceViewController::getCrashButton() {
  return lazy(getCrashButton_, [this] {
    auto button = balanceButton("提现", "btn_normal");
    button->setTitleColor(kit::Color::grayColor());
    button->addTarget(this, &MyBalanceViewController::getCrashButtonAction, kit::ControlEvent::TouchUpInside);
    return button;
  });
}

// Hangs everything below the image, which covers 94 to 202 from the root's top, so the balance
// starts at 222. Each block uses the member of a view placed before it, so the blocks cannot be
// reordered freely.
void MyBalanceViewController::setConstrains() {
  auto root = view();
  titleImage()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.width().equalTo(86);
    make.height().equalTo(108);
    make.centerX().equalTo(root);
    make.top().equalTo(root).offset(94);
  });
  moneyLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.centerX().equalTo(titleImage_);
    make.top().equalTo(titleImage_->bottomAnchor()).offset(20);
  });
  // The pending amount sits under the balance; the buttons are placed without regard to it.
  unMoneyLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.centerX().equalTo(moneyLabel_);
    make.top().equalTo(moneyLabel_->bottomAnchor()).offset(10);
  });
  rechargeButton()->makeConstraints([&](kit::ConstraintMaker& make) {
    // Measured from the balance and not from the pending amount. That label starts 10 below the
    // balance and this button 30 below, which leaves 20 for the label's height; a larger font
    // there needs a larger offset here.
    make.top().equalTo(moneyLabel_->bottomAnchor()).offset(30);
    make.left().right().equalTo(root).inset(20);
  });
  getCrashButton()->makeConstraints([&](kit::ConstraintMaker& make) {
    // Tied to the recharge button, so moving that one moves this one along.
    make.top().equalTo(rechargeButton_->bottomAnchor()).offset(20);
    make.left().right().equalTo(root).inset(20);
  });
}

// --- Loading ----------------------------------------------------------------------------

void MyBalanceViewController::loadInformation() {
  road(*this, std::make_shared<GetInformationApi>())
      .progress("加载中")
      .onDone([](MyBalanceViewController& self, GetInformationApi& api) { self.informationArrived(api); })
      .start();
}

void MyBalanceViewController::informationArrived(GetInformationApi& api) {
  // A reply may carry no profile. Then the labels and the session's profile fields stay as they
  // were, while the order counters below are still copied.
  if (auto information = api.infomationModel()) {
    information->copyIntoSession(InformationModel::SessionCopy::WithoutLevelAndAudit);
    // The labels are set from the reply itself and not read back from the session. The balance is
    // formatted through Money, whereas the pending amount is printed as it was received.
    moneyLabel()->setText("￥" + Money::of(information->money).text());
    unMoneyLabel()->setText("（+￥" + kit::value::description(information->unDoneMoney) + "）");
  }
  // The counters are taken from the raw reply, not from the profile model, which is why they do
  // not depend on the check above. The two calls differ in key and side, so the user's own counts
  // and the child counts are kept apart.
  OrderCounters::copyIntoSession(kit::field(api.result(), "orderNumber"), OrderCounters::Side::Own,
                                 OrderCounters::Scope::WithoutAll);
  OrderCounters::copyIntoSession(kit::field(api.result(), "childOrderNumber"), OrderCounters::Side::Child,
                                 OrderCounters::Scope::WithoutAll);
}

}  // namespace lz
