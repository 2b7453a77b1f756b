/*
 * Shows the closing page of a registration: the step image, a success text, the phone number from
 * the session and a button to log in. The views are built on first use and stacked from top to
 * bottom. The button and backAction both end in homeAction, which hands over to AppShell, and the
 * swipe back is held off so that it can't lead round that path.
 */
#include "account/RegisterDoneViewController.h"

#include "account/AccountForm.h"
#include "app/records/SessionStore.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/Font.h"
#include "kit/ui/NavigationController.h"
#include "screen/AppShell.h"
#include "screen/Lazy.h"
#include "screen/PageStyle.h"
#include "screen/Palette.h"

namespace lz {

namespace {

// The two text lines share this style. They get no width constraint, so each is as wide as its
// text and is centred by layoutPageSubviews.
std::shared_ptr<kit::Label> centredLabel(const std::string& text) {
  auto label = std::make_shared<kit::Label>();
  label->setText(text);
  label->setFont(kit::Font::systemFontOfSize(PageStyle::kFontSize));
  label->setTextAlignment(kit::TextAlignment::Center);
  return label;
}

}  // namespace

// The session's phone number is read here, through mobileLabel, so it has to be stored before the
// view loads.
void RegisterDoneViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  view()->addSubview(stepView());
  view()->addSubview(successLabel());
  view()->addSubview(mobileLabel());
  view()->addSubview(homeButton());
  layoutPageSubviews();
}

void RegisterDoneViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  view()->setBackgroundColor(palette::kPage);
  PageStyle::showBar(*this, "注册完成");
  // Held off here and again in viewDidAppear, which covers the time before and after the screen's
  // transition. A swipe would return to the previous screen without running homeAction.
  PageStyle::holdSwipeBackOff(*this);
}

void RegisterDoneViewController::viewDidAppear(bool animated) {
  BaseViewController::viewDidAppear(animated);
  PageStyle::holdSwipeBackOff(*this);
}

const std::shared_ptr<kit::ImageView>& RegisterDoneViewController::stepView() {
  return lazy(stepView_, [] { return AccountForm::stepImage("zc_lc4"); });
}

const std::shared_ptr<kit::Label>& RegisterDoneViewController::successLabel() {
  return lazy(successLabel_, [] { return centredLabel("您已成功注册岚芷云集！"); });
}

const std::shared_ptr<kit::Label>& RegisterDoneViewController::mobileLabel() {
  // Read once, when the label is built; a session without a phone shows nothing.
  return lazy(mobileLabel_,
                           [] { return centredLabel(SessionStore::text(SessionStore::shared().phone())); });
}

const std::shared_ptr<kit::Button>& RegisterDoneViewController::homeButton() {
  return lazy(homeButton_, [this] {
    auto button = PageStyle::actionButton("登录进首页");
    // Replaces the title font that actionButton gave, so the button matches the two labels above
    // it.
    button->titleLabel()->setFont(kit::Font::systemFontOfSize(PageStyle::kFontSize));
    button->addTarget(this, &RegisterDoneViewController::homeAction, kit::ControlEvent::TouchUpInside);
    return button;
  });
}

// Each view hangs on the bottom of the one above it, so moving or resizing one shifts all those
// below. The step image is given no height here, and the rest of the page starts 50 points under
// wherever it ends.
void RegisterDoneViewController::layoutPageSubviews() {
  auto root = view();
  auto step = stepView();
  auto success = successLabel();
  auto mobile = mobileLabel();
  step->makeConstraints([&](kit::ConstraintMaker& make) {
    make.top().equalTo(root).offset(5);
    make.left().right().equalTo(root);
  });
  success->makeConstraints([&](kit::ConstraintMaker& make) {
    make.top().equalTo(step->bottomAnchor()).offset(50);
    make.centerX().equalTo(root);
  });
  mobile->makeConstraints([&](kit::ConstraintMaker& make) {
    make.top().equalTo(success->bottomAnchor()).offset(10);
    make.centerX().equalTo(root);
  });
  homeButton()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.top().equalTo(mobile->bottomAnchor()).offset(50);
    make.left().right().equalTo(root).inset(20);
    make.height().equalTo(44);
  });
}

// Going back does not pop to the screen before; it takes the same way out as the button.
void RegisterDoneViewController::backAction() { homeAction(); }

void RegisterDoneViewController::homeAction() {
  AppShell::showWelcome();
}

}  // namespace lz
