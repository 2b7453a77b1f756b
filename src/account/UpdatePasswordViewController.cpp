/*
 * Builds a form of three masked password fields, a hint and two buttons, and sends what was typed
 * as one UpdateInformationApi request. Loading the view creates the controls through their lazy
 * getters, adds them to the root view and then chains their constraints from top to bottom. The
 * finish button leads to updateAction, which reports success and leaves the screen once the
 * request is done; the forgotten-password button pushes FindPasswordViewController instead.
 */
#include "account/UpdatePasswordViewController.h"

#include "account/FindPasswordViewController.h"
#include "api/AccountRequests.h"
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

std::shared_ptr<kit::TextField> passwordField(const char* placeholder) {
  auto field = PageStyle::paddedField(placeholder, 20, 44, 15);
  field->setSecureTextEntry(true);
  return field;
}

}  // namespace

void UpdatePasswordViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  auto root = view();
  // The constraints tie these views to root and to one another, so they join the view tree before
  // layoutPageSubviews runs.
  root->addSubview(oldPsdTextField());
  root->addSubview(psdTextField());
  root->addSubview(confirmPsdTextField());
  root->addSubview(tipsLabel());
  root->addSubview(updateButton());
  root->addSubview(forgotButton());
  layoutPageSubviews();
}

void UpdatePasswordViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  view()->setBackgroundColor(palette::kPage);
  // The bar is set up on appearing, not on loading, so returning from the pushed find-password
  // screen sets this title again.
  setupConfigureView();
}

void UpdatePasswordViewController::setupConfigureView() { PageStyle::showBar(*this, "修改登录密码"); }

void UpdatePasswordViewController::backAction() {
  // Without a navigation controller there is nothing to pop, and the call does nothing.
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

// The getters are called repeatedly, for adding, for layout and for reading the text, so each must
// answer the one object kept in its member.
std::shared_ptr<kit::TextField> UpdatePasswordViewController::oldPsdTextField() {
  return lazy(oldPsdTextField_, [] { return passwordField("输入原密码"); });
}

std::shared_ptr<kit::TextField> UpdatePasswordViewController::psdTextField() {
  return lazy(psdTextField_, [] { return passwordField("输入新密码"); });
}

std::shared_ptr<kit::TextField> UpdatePasswordViewController::confirmPsdTextField() {
  return lazy(confirmPsdTextField_, [] { return passwordField("再次输入原密码"); });
}

std::shared_ptr<kit::Label> UpdatePasswordViewController::tipsLabel() {
  return lazy(tipsLabel_, [] {
    auto made = std::make_shared<kit::Label>();
    // Display text only: changing the range here changes no check, since updateAction sends
    // whatever was typed.
    made->setText("密码由6-20位英文字母或数字组成");
    made->setFont(kit::Font::systemFontOfSize(12));
    made->setTextColor(kit::Color::grayColor());
    made->setTextAlignment(kit::TextAlignment::Center);
    return made;
  });
}

std::shared_ptr<kit::Button> UpdatePasswordViewController::updateButton() {
  return lazy(updateButton_, [&] {
    auto made = std::make_shared<kit::Button>();
    made->setTitle("完成");
    made->setTitleColor(kit::Color::whiteColor());
    made->setBackgroundColor(palette::kBlue);
    made->setCornerRadius(5);
    made->addTarget(this, &UpdatePasswordViewController::updateAction, kit::ControlEvent::TouchUpInside);
    return made;
  });
}

std::shared_ptr<kit::Button> UpdatePasswordViewController::forgotButton() {
  return lazy(forgotButton_, [&] {
    auto made = std::make_shared<kit::Button>();
    made->setTitle("忘记密码？");
    made->setTitleColor(kit::Color::grayColor());
    made->titleLabel()->setFont(kit::Font::systemFontOfSize(13));
    made->addTarget(this, &UpdatePasswordViewController::findPsdAction, kit::ControlEvent::TouchUpInside);
    return made;
  });
}

void UpdatePasswordViewController::layoutPageSubviews() {
  auto root = view();
  // Null until the first field is placed, which marks that field as the one to pin to root's top.
  // With 44-point rows and 1-point gaps the tops fall at 0, 45 and 90, the last row ends at 134,
  // and the hint starts at 144.
  std::shared_ptr<kit::View> above;
  for (const auto& field : {oldPsdTextField(), psdTextField(), confirmPsdTextField()}) {
    field->makeConstraints([&](kit::ConstraintMaker& make) {
      make.left().right().equalTo(root);
      make.height().equalTo(44);
      // The block reads above by reference, so it has to run before the assignment that follows
      // the call.
      if (above) {
        make.top().equalTo(above->bottomAnchor()).offset(1);
      } else {
        make.top().equalTo(root);
      }
    });
    above = field;
  }
  tipsLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.centerX().equalTo(root);
    make.top().equalTo(above->bottomAnchor()).offset(10);
  });
  updateButton()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().equalTo(root).inset(15);
    make.top().equalTo(tipsLabel()->bottomAnchor()).offset(20);
    make.height().equalTo(40);
  });
  forgotButton()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.centerX().equalTo(root);
    make.top().equalTo(updateButton()->bottomAnchor()).offset(10);
  });
}

void UpdatePasswordViewController::updateAction() {
  // The arguments go by position: five empty profile texts, no portrait, then the old, new and
  // repeated password. The neighbouring parameters are strings too, so a swapped pair would still
  // compile.
  road(*this, std::make_shared<UpdateInformationApi>("", "", "", "", "", std::nullopt, oldPsdTextField()->text(),
                                                     psdTextField()->text(), confirmPsdTextField()->text()))
      .progress("修改中...")
      .onDone([](UpdatePasswordViewController& self, UpdateInformationApi&) {
        MessageShowView::showMessage("修改成功");
        // The controller arrives as self and is not captured. It may have no navigation controller
        // by the time the reply comes, hence the test.
        if (auto navigation = self.navigationController()) navigation->popViewControllerAnimated(true);
      })
      .start();
}

void UpdatePasswordViewController::findPsdAction() {
  if (auto navigation = navigationController()) {
    navigation->pushViewController(std::make_shared<FindPasswordViewController>(), true);
  }
}

}  // namespace lz
