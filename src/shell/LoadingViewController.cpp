/*
 * Builds each subview when it is first asked for and keeps it in a member, so the accessors, the
 * layout and the setters work on the same instances. viewDidLoad adds the views and then places
 * them, with the login button as the anchor for the other controls. The tap handlers each push one
 * account screen on the surrounding navigation stack and do nothing when there is none.
 * SessionStart drives the same screen through setWaysOnHidden and setStatus, first as a bare
 * waiting picture and later with its buttons.
 */
#include "shell/LoadingViewController.h"
#include "screen/Palette.h"

#include "account/FindPasswordViewController.h"
#include "account/LoginViewController.h"
#include "account/RegisterViewController.h"
#include "kit/media/Image.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "screen/Lazy.h"

namespace lz {

void LoadingViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  // The picture goes in first, so the buttons and the status line added after it lie above it.
  view()->addSubview(backgroundView());
  view()->addSubview(loginBtn());
  view()->addSubview(newButton());
  view()->addSubview(forgotButton());
  view()->addSubview(statusLabel());
  // Comes last because the constraints tie the views to the root and to each other, which needs
  // them all in one hierarchy.
  layoutViews();
}

void LoadingViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  // The bar belongs to the stack and not to this screen, so it stays hidden until viewDidDisappear
  // shows it again for whichever screen follows.
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true);
}

void LoadingViewController::viewDidDisappear(bool animated) {
  BaseViewController::viewDidDisappear(animated);
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false);
}

std::shared_ptr<kit::ImageView> LoadingViewController::backgroundView() {
  return lazy(backgroundView_, [] { return std::make_shared<kit::ImageView>(kit::Image::named("loading_bg")); });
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
  // The fill and radius set here replace the clear background and radius 10 that makeButton gave;
  // the other two buttons keep those.
  return lazy(loginBtn_, [&] {
    auto made = makeButton("登录", &LoadingViewController::loginBtnDidClick);
    made->setBackgroundColor(palette::kBlue);
    made->setCornerRadius(5);
    return made;
  });
}

std::shared_ptr<kit::Button> LoadingViewController::newButton() {
  return lazy(newButton_,
              [&] { return makeButton("新人？点击注册", &LoadingViewController::newRegisterAction); });
}

std::shared_ptr<kit::Button> LoadingViewController::forgotButton() {
  return lazy(forgotButton_, [&] {
    auto made = makeButton("忘记密码", &LoadingViewController::forgotAction);
    made->setContentHorizontalAlignment(kit::ContentHorizontalAlignment::Right);
    return made;
  });
}

std::shared_ptr<kit::Label> LoadingViewController::statusLabel() {
  return lazy(statusLabel_, [] {
    auto made = std::make_shared<kit::Label>();
    made->setTextColor(kit::Color::whiteColor());
    made->setTextAlignment(kit::TextAlignment::Center);
    // Hidden from the start because it has no text yet; setStatus shows it with the first
    // non-empty line.
    made->setHidden(true);
    return made;
  });
}

void LoadingViewController::setWaysOnHidden(bool hidden) {
  // Goes through the accessors and not the members, so it also works before viewDidLoad: a button
  // that does not exist yet is made here and hidden at once.
  for (const auto& button : {loginBtn(), newButton(), forgotButton()}) button->setHidden(hidden);
}

void LoadingViewController::setStatus(const std::string& text) {
  statusLabel()->setText(text);
  statusLabel()->setHidden(text.empty());
}

void LoadingViewController::layoutViews() {
  auto root = view();
  backgroundView()->makeConstraints([&](kit::ConstraintMaker& make) { make.edges().equalTo(root); });
  loginBtn()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().equalTo(root).inset(10);
    make.height().equalTo(44);
    // Measured from the vertical centre, login spans 80 to 124, the two lower buttons start at
    // 134, and the status line spans 40 to 70, ending 10 above login.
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
  statusLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().equalTo(login);
    make.height().equalTo(30);
    make.bottom().equalTo(login->topAnchor()).offset(-10);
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
