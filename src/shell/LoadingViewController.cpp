#include "shell/LoadingViewController.h"

#include "account/FindPasswordViewController.h"
#include "account/LoginViewController.h"
#include "account/RegisterViewController.h"
#include "kit/media/Image.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"

namespace lz {

void LoadingViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  view()->addSubview(backgroundView());
  view()->addSubview(loginBtn());
  view()->addSubview(newButton());
  view()->addSubview(forgotButton());
  layoutViews();
}

void LoadingViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true);
}

void LoadingViewController::viewDidDisappear(bool animated) {
  BaseViewController::viewDidDisappear(animated);
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false);
}

std::shared_ptr<kit::ImageView> LoadingViewController::backgroundView() {
  if (!backgroundView_) backgroundView_ = std::make_shared<kit::ImageView>(kit::Image::named("loading_bg"));
  return backgroundView_;
}

std::shared_ptr<kit::Button> LoadingViewController::makeButton(const char* title,
                                                               void (LoadingViewController::*action)()) {
  auto button = std::make_shared<kit::Button>();
  button->setTitle(title);
  button->setTitleColor(kit::Color::whiteColor());
  button->setBackgroundColor(kit::Color::clearColor());
  button->setCornerRadius(10);
  button->addTarget(this, action, kit::ControlEvent::TouchUpInside);
  return button;
}

std::shared_ptr<kit::Button> LoadingViewController::loginBtn() {
  if (!loginBtn_) {
    loginBtn_ = makeButton("登录", &LoadingViewController::loginBtnDidClick);
    loginBtn_->setBackgroundColor(kit::Color::rgb(41, 151, 236));
    loginBtn_->setCornerRadius(5);
  }
  return loginBtn_;
}

std::shared_ptr<kit::Button> LoadingViewController::newButton() {
  if (!newButton_) newButton_ = makeButton("新人？点击注册", &LoadingViewController::newRegisterAction);
  return newButton_;
}

std::shared_ptr<kit::Button> LoadingViewController::forgotButton() {
  if (!forgotButton_) {
    forgotButton_ = makeButton("忘记密码", &LoadingViewController::forgotAction);
    forgotButton_->setContentHorizontalAlignment(kit::ContentHorizontalAlignment::Right);
  }
  return forgotButton_;
}

void LoadingViewController::layoutViews() {
  auto root = view();
  backgroundView()->makeConstraints([&](kit::ConstraintMaker& make) { make.edges().equalTo(root); });
  loginBtn()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().equalTo(root).inset(10);
    make.height().equalTo(44);
    make.top().equalTo(root->centerYAnchor()).offset(80);
  });
  auto login = loginBtn();
  newButton()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.top().equalTo(login->bottomAnchor()).offset(10);
    make.left().equalTo(login);
  });
  forgotButton()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.top().equalTo(login->bottomAnchor()).offset(10);
    make.right().equalTo(login);
  });
}

void LoadingViewController::loginBtnDidClick() {
  if (auto navigation = navigationController()) navigation->pushViewController(std::make_shared<LoginViewController>(), true);
}

void LoadingViewController::newRegisterAction() {
  if (auto navigation = navigationController()) {
    navigation->pushViewController(std::make_shared<RegisterViewController>(), true);
  }
}

void LoadingViewController::forgotAction() {
  if (auto navigation = navigationController()) {
    navigation->pushViewController(std::make_shared<FindPasswordViewController>(), true);
  }
}

}  // namespace lz
