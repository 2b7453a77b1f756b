/*
 * Collects a real name and a WeChat id and submits them with the registration values inherited
 * from RegistrationValues. Those five values have to be set before nextAction runs, because it
 * reads them without checking them. nextAction tests the two typed fields, builds a RegisterApi
 * and hands it to RegisterSubmission together with this screen's guard.
 */
#include "account/VipRegisterViewController.h"

#include "account/AccountForm.h"
#include "account/RegisterSubmission.h"
#include "api/AccountRequests.h"
#include "app/ObjectHelper.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/NavigationController.h"
#include "screen/Lazy.h"
#include "screen/MessageShowView.h"
#include "screen/PageStyle.h"
#include "screen/Palette.h"

namespace lz {

void VipRegisterViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  layoutPageSubviews();
}

void VipRegisterViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  view()->setBackgroundColor(palette::kPage);
  PageStyle::showBar(*this, "VIP注册");
}

void VipRegisterViewController::backAction() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

// The getters return references to the member pointers, so lazy has to answer the member itself
// and not a temporary.
const std::shared_ptr<kit::View>& VipRegisterViewController::registerView() {
  return lazy(registerView_, [] { return PageStyle::panel(); });
}

const std::shared_ptr<kit::ImageView>& VipRegisterViewController::icon1ImageView() {
  return lazy(icon1ImageView_, [] { return PageStyle::icon("图层-77"); });
}

const std::shared_ptr<kit::TextField>& VipRegisterViewController::realNameTextField() {
  return lazy(realNameTextField_, [] { return PageStyle::field("请输入真实姓名"); });
}

const std::shared_ptr<kit::View>& VipRegisterViewController::lineView() {
  return lazy(lineView_, [] { return PageStyle::line(); });
}

const std::shared_ptr<kit::ImageView>& VipRegisterViewController::icon7ImageView() {
  return lazy(icon7ImageView_, [] { return PageStyle::icon("图层-85"); });
}

const std::shared_ptr<kit::TextField>& VipRegisterViewController::wechatTextField() {
  return lazy(wechatTextField_, [] { return PageStyle::field("请输入微信号"); });
}

const std::shared_ptr<kit::Button>& VipRegisterViewController::nextButton() {
  return lazy(nextButton_, [this] {
    auto button = PageStyle::actionButton("注 册");
    button->addTarget(this, &VipRegisterViewController::nextAction, kit::ControlEvent::TouchUpInside);
    return button;
  });
}

void VipRegisterViewController::layoutPageSubviews() {
  auto root = view();
  // The braces are positional: panel, first icon and field, dividing line, second icon and field.
  // Swapping two entries of the same type would compile and misplace them.
  AccountForm::placeTwoRowPanel(root,
                                {registerView(), icon1ImageView(), realNameTextField(), lineView(), icon7ImageView(),
                                 wechatTextField()},
                                kit::Size{14, 15});
  // Placed after the panel because the button's position is given relative to registerView.
  PageStyle::placeActionButton(nextButton(), root, registerView());
}

void VipRegisterViewController::nextAction() {
  const std::string realName = realNameTextField()->text();
  const std::string wechat = wechatTextField()->text();
  // The checks stop at the first missing value: with both fields empty only the name message
  // appears, and the WeChat message comes on a later tap once a name is there.
  if (ObjectHelper::isNullString(realName)) {
    MessageShowView::showMessage("请输入姓名");
    return;
  }
  if (ObjectHelper::isNullString(wechat)) {
    MessageShowView::showMessage("请输入微信号");
    return;
  }
  // Twelve strings by position: the four empty ones after realName are gender, idCard,
  // idCardAddress and address, and the one after wechat is wechatName. The stored values are
  // copied, so they remain for another attempt.
  auto api = std::make_shared<RegisterApi>(phone(), verifyCode(), password(), payPassword(), inviteCode(), realName,
                                           "", "", "", "", wechat, "");
  // The guard is a member, so the same one is used on each tap; api is empty after the move.
  RegisterSubmission::send(*this, registerGuard_, std::move(api));
}

}  // namespace lz
