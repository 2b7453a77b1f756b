/*
 * Lets the user set a new pay password after confirming a code sent to the account's phone. Two
 * flows share the screen: sendVerifyCode() requests the code and starts the resend countdown, and
 * updateAction() submits the code with the new password. The countdown runs on timeSecond_, which
 * a successful send resets and countdownAction() passes on at each tick. Each flow has its own
 * guard, and the views are created on first use and laid out once in viewDidLoad().
 */
#include "payment/UpdatePayPasswordViewController.h"

#include "api/PaymentRequests.h"
#include "app/ObjectHelper.h"
#include "app/records/SessionStore.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Target.h"
#include "screen/Lazy.h"
#include "screen/MessageShowView.h"
#include "screen/PageStyle.h"
#include "screen/Palette.h"
#include "screen/Road.h"
#include "screen/VerifyCodeCountdown.h"

namespace lz {

namespace {

std::shared_ptr<kit::Label> centredTip(const std::string& text) {
  auto label = std::make_shared<kit::Label>();
  label->setText(text);
  label->setFont(kit::Font::systemFontOfSize(PageStyle::kFontSize));
  label->setTextAlignment(kit::TextAlignment::Center);
  return label;
}

}  // namespace

// All parts are added before layoutPageSubviews() runs, because its constraints link them to the
// root view and read fields such as tipsLabel_ directly. The code button comes after the text
// field so that it lies on top of it.
void UpdatePayPasswordViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  auto root = view();
  root->addSubview(tipsLabel());
  root->addSubview(verifyTextField());
  root->addSubview(messageButton());
  root->addSubview(payTipsLabel());
  root->addSubview(codePasswordView());
  root->addSubview(updateButton());
  layoutPageSubviews();
}

// Runs on every appearance, so the bar and the background are set again when the user comes back
// to this screen.
void UpdatePayPasswordViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  view()->setBackgroundColor(palette::kPage);
  setupConfigureView();
}

void UpdatePayPasswordViewController::setupConfigureView() {
  view()->setBackgroundColor(palette::kPage);
  PageStyle::showBar(*this, "修改支付密码");
}

void UpdatePayPasswordViewController::backAction() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

// --- Views ------------------------------------------------------------------------------

const std::shared_ptr<kit::Label>& UpdatePayPasswordViewController::tipsLabel() {
  return lazy(tipsLabel_, [] {
    // The number is read when the label is first made, so a later change of the stored phone does
    // not alter this text.
    return centredTip("请输入手机号" + SessionStore::text(SessionStore::shared().phone()) + "收到的验证码");
  });
}

const std::shared_ptr<kit::TextField>& UpdatePayPasswordViewController::verifyTextField() {
  return lazy(verifyTextField_, [] {
    auto field = PageStyle::paddedField("输入验证码", 20, 20, PageStyle::kFontSize);
    field->setKeyboardType(kit::KeyboardType::NumberPad);
    return field;
  });
}

const std::shared_ptr<kit::Button>& UpdatePayPasswordViewController::messageButton() {
  return lazy(messageButton_, [this] {
    auto button = PageStyle::codeButton();
    button->addTarget(this, &UpdatePayPasswordViewController::sendVerifyCode, kit::ControlEvent::TouchUpInside);
    return button;
  });
}

const std::shared_ptr<kit::Label>& UpdatePayPasswordViewController::payTipsLabel() {
  return lazy(payTipsLabel_, [] { return centredTip("请输入新的支付密码"); });
}

const std::shared_ptr<CorePasswordView>& UpdatePayPasswordViewController::codePasswordView() {
  return lazy(codePasswordView_, [] {
    auto boxes = CorePasswordView::create();
    boxes->endInput();
    return boxes;
  });
}

const std::shared_ptr<kit::Button>& UpdatePayPasswordViewController::updateButton() {
  return lazy(updateButton_, [this] {
    auto button = PageStyle::actionButton("完成");
    button->addTarget(this, &UpdatePayPasswordViewController::updateAction, kit::ControlEvent::TouchUpInside);
    return button;
  });
}

// The parts form one column, each hung from the one above, except the code button, which is placed
// on the text field.
void UpdatePayPasswordViewController::layoutPageSubviews() {
  auto root = view();
  tipsLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.centerX().equalTo(root);
    make.top().equalTo(root).offset(20);
  });
  verifyTextField()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().equalTo(root);
    make.top().equalTo(tipsLabel_->bottomAnchor()).offset(10);
    make.height().equalTo(44);
  });
  messageButton()->makeConstraints([&](kit::ConstraintMaker& make) {
    // The button overlays the right end of the full-width field. At 30 points high in a 44-point
    // field it leaves 7 points above and below.
    make.centerY().equalTo(verifyTextField_);
    make.right().equalTo(root).offset(-10);
    make.width().equalTo(120);
    make.height().equalTo(30);
  });
  payTipsLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.centerX().equalTo(root);
    make.top().equalTo(verifyTextField_->bottomAnchor()).offset(20);
  });
  codePasswordView()->makeConstraints([&](kit::ConstraintMaker& make) {
    // The boxes are inset by 10 points and the button below them by 20, so the button is 20 points
    // narrower in total.
    make.left().right().equalTo(root).inset(10);
    make.top().equalTo(payTipsLabel_->bottomAnchor()).offset(10);
    make.height().equalTo(44);
  });
  updateButton()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().equalTo(root).inset(20);
    make.top().equalTo(codePasswordView_->bottomAnchor()).offset(15);
    make.height().equalTo(40);
  });
}

// --- Code -------------------------------------------------------------------------------

void UpdatePayPasswordViewController::sendVerifyCode() {
  const auto phone = SessionStore::shared().phone();
  // Without a phone number there is nowhere to send a code, so this stops before any request is
  // made or the button is blocked.
  if (ObjectHelper::isNullString(phone)) {
    MessageShowView::showMessage("账号异常，请重新登录！");
    return;
  }
  auto api = std::make_shared<GetPayVerifyCodeApi>(SessionStore::text(phone));
  // The field takes the focus without waiting for the answer, so the keyboard is up by the time
  // the code arrives.
  verifyTextField()->becomeFirstResponder();
  // The button is blocked only if start() reports true, because the handler that unblocks it
  // belongs to this request. If nothing was started, the button keeps its present state.
  const bool sent = road(*this, api)
                        .progress("发送中...")
                        .guardedBy(sendGuard_)
                        .onDone([](UpdatePayPasswordViewController& self, GetPayVerifyCodeApi&) {
                          // The counter is set back before the countdown restarts, so the first
                          // tick already works from the full time.
                          self.timeSecond_ = VerifyCodeCountdown::kSeconds;
                          // lock() turns the weak handle into an owning pointer, which the
                          // countdown needs to call back into this screen.
                          self.countdown_.restart(kit::weakFrom(&self).lock());
                        })
                        .failureMessage("网络出错了！")
                        .afterAnswer([](UpdatePayPasswordViewController& self) {
                          // Undoes the block set after start(). A failed send starts no countdown,
                          // so the button takes touches again, unless an earlier countdown is
                          // still running.
                          self.messageButton()->setUserInteractionEnabled(!self.countdown_.counting(self.timeSecond_));
                        })
                        .start();
  // No second send while this one runs.
  if (sent) messageButton()->setUserInteractionEnabled(false);
}

void UpdatePayPasswordViewController::countdownAction(kit::Timer& timer) {
  // The timer is passed along with the counter, the button and the field, so that the shared tick
  // can end the countdown itself.
  VerifyCodeCountdown::tick(timeSecond_, *messageButton(), *verifyTextField(), timer);
}

// --- Update -----------------------------------------------------------------------------

void UpdatePayPasswordViewController::updateAction() {
  // Both inputs are read before the checks, and the code is checked first: with both left blank,
  // only the message about the code appears.
  const std::string password = codePasswordView()->password();
  const std::string code = verifyTextField()->text();
  if (ObjectHelper::isNullString(code)) {
    MessageShowView::showMessage("请输入验证码");
    return;
  }
  if (ObjectHelper::isNullString(password)) {
    MessageShowView::showMessage("请输入支付密码");
    return;
  }
  // Reached only when both inputs are filled in. The request takes the password first and the code
  // second; both are strings, so the compiler would not notice a swap.
  road(*this, std::make_shared<UpdatePayPasswordApi>(password, code))
      .progress("修改中...")
      .guardedBy(updateGuard_)
      .onDone([](UpdatePayPasswordViewController& self, UpdatePayPasswordApi&) {
        MessageShowView::showMessage("修改成功");
        if (auto navigation = self.navigationController()) navigation->popViewControllerAnimated(true);
      })
      .start();
}

}  // namespace lz
