#include "account/UpdatePasswordViewController.h"

#include "account/FindPasswordViewController.h"
#include "api/AccountRequests.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "screen/MessageShowView.h"
#include "screen/PageStyle.h"
#include "screen/Road.h"

namespace lz {

namespace {

const kit::Color kBlue = kit::Color::rgb(41, 151, 236);

std::shared_ptr<kit::TextField> passwordField(const char* placeholder) {
  auto field = PageStyle::paddedField(placeholder, 20, 44, 15);
  field->setSecureTextEntry(true);
  return field;
}

}  // namespace

void UpdatePasswordViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  auto root = view();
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
  view()->setBackgroundColor(PageStyle::kPageColor);
  setupConfigureView();
}

void UpdatePasswordViewController::setupConfigureView() { PageStyle::showBar(*this, "修改登录密码"); }

void UpdatePasswordViewController::backAction() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

std::shared_ptr<kit::TextField> UpdatePasswordViewController::oldPsdTextField() {
  if (!oldPsdTextField_) oldPsdTextField_ = passwordField("输入原密码");
  return oldPsdTextField_;
}

std::shared_ptr<kit::TextField> UpdatePasswordViewController::psdTextField() {
  if (!psdTextField_) psdTextField_ = passwordField("输入新密码");
  return psdTextField_;
}

std::shared_ptr<kit::TextField> UpdatePasswordViewController::confirmPsdTextField() {
  if (!confirmPsdTextField_) confirmPsdTextField_ = passwordField("再次输入原密码");
  return confirmPsdTextField_;
}

std::shared_ptr<kit::Label> UpdatePasswordViewController::tipsLabel() {
  if (!tipsLabel_) {
    tipsLabel_ = std::make_shared<kit::Label>();
    tipsLabel_->setText("密码由6-20位英文字母或数字组成");
    tipsLabel_->setFont(kit::Font::systemFontOfSize(12));
    tipsLabel_->setTextColor(kit::Color::grayColor());
    tipsLabel_->setTextAlignment(kit::TextAlignment::Center);
  }
  return tipsLabel_;
}

std::shared_ptr<kit::Button> UpdatePasswordViewController::updateButton() {
  if (!updateButton_) {
    updateButton_ = std::make_shared<kit::Button>();
    updateButton_->setTitle("完成");
    updateButton_->setTitleColor(kit::Color::whiteColor());
    updateButton_->setBackgroundColor(kBlue);
    updateButton_->setCornerRadius(5);
    updateButton_->addTarget(this, &UpdatePasswordViewController::updateAction, kit::ControlEvent::TouchUpInside);
  }
  return updateButton_;
}

std::shared_ptr<kit::Button> UpdatePasswordViewController::forgotButton() {
  if (!forgotButton_) {
    forgotButton_ = std::make_shared<kit::Button>();
    forgotButton_->setTitle("忘记密码？");
    forgotButton_->setTitleColor(kit::Color::grayColor());
    forgotButton_->titleLabel()->setFont(kit::Font::systemFontOfSize(13));
    forgotButton_->addTarget(this, &UpdatePasswordViewController::findPsdAction, kit::ControlEvent::TouchUpInside);
  }
  return forgotButton_;
}

void UpdatePasswordViewController::layoutPageSubviews() {
  auto root = view();
  std::shared_ptr<kit::View> above;
  for (const auto& field : {oldPsdTextField(), psdTextField(), confirmPsdTextField()}) {
    field->makeConstraints([&](kit::ConstraintMaker& make) {
      make.left().right().equalTo(root);
      make.height().equalTo(44);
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
  road(*this, std::make_shared<UpdateInformationApi>("", "", "", "", "", std::nullopt, oldPsdTextField()->text(),
                                                     psdTextField()->text(), confirmPsdTextField()->text()))
      .progress("修改中...")
      .onDone([](UpdatePasswordViewController& self, UpdateInformationApi&) {
        MessageShowView::showMessage("修改成功");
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
