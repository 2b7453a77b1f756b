/*
 * Confirms the phone number with a code and then saves the card. viewDidLoad builds the page and
 * requests a code at once; a successful answer stores that code, resets timeSecond_ and restarts
 * the countdown, whose steps countdownAction shows on the resend button. saveAction compares the
 * typed text with the stored code and sends the binding request. Separate guards cover sending and
 * saving, so neither request blocks the other.
 */
#include "payment/AddBankStep3ViewController.h"

#include "api/PaymentRequests.h"
#include "app/ObjectHelper.h"
#include "kit/foundation/Value.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Target.h"
#include "payment/BankBindingForm.h"
#include "screen/Lazy.h"
#include "screen/MessageShowView.h"
#include "screen/NoticeAlert.h"
#include "screen/PageStyle.h"
#include "screen/ReceivedCode.h"
#include "screen/Road.h"

namespace lz {

namespace {

const kit::Color kResendWaitingColor = kit::Color::rgb(191, 191, 191);

}  // namespace

void AddBankStep3ViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  auto root = view();
  root->addSubview(titleLabel());
  root->addSubview(verifyTextField());
  // The line is a child of the text field rather than of root, so it needs verifyTextField_ to
  // exist, which the call above ensures.
  verifyTextField_->addSubview(lineView());
  root->addSubview(sendMessageButton());
  root->addSubview(saveButton());
  layoutPageSubviews();
  // Stays last, because sending changes the state of the resend button. The phone must be set
  // before the page loads, since both this request and the hint text use it.
  sendVerifyCode();
}

void AddBankStep3ViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  BankBindingForm::showPage(*this);
}

void AddBankStep3ViewController::backAction() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

// --- Views ------------------------------------------------------------------------------

const std::shared_ptr<kit::Label>& AddBankStep3ViewController::titleLabel() {
  // The phone is built into the text on the first call only, so a later setPhone would not change
  // the hint.
  return lazy(titleLabel_, [this] {
    auto label = BankBindingForm::hint("请输入手机" + phone_ + "收到的短信校验码");
    label->setNumberOfLines(1);
    return label;
  });
}

const std::shared_ptr<kit::TextField>& AddBankStep3ViewController::verifyTextField() {
  return lazy(verifyTextField_, [] {
    auto field = PageStyle::paddedField("请输入验证码", 20, 20, PageStyle::kFontSize);
    field->setClearButtonMode(kit::TextFieldViewMode::Always);
    return field;
  });
}

const std::shared_ptr<kit::View>& AddBankStep3ViewController::lineView() {
  return lazy(lineView_, BankBindingForm::separator);
}

const std::shared_ptr<kit::Button>& AddBankStep3ViewController::sendMessageButton() {
  return lazy(sendMessageButton_, [this] {
    auto button = std::make_shared<kit::Button>();
    button->setBackgroundColor(kit::Color::whiteColor());
    button->setTitle("获取验证码");
    button->setTitleColor(kit::Color::blackColor());
    button->addTarget(this, &AddBankStep3ViewController::sendVerifyCode, kit::ControlEvent::TouchUpInside);
    return button;
  });
}

const std::shared_ptr<kit::Button>& AddBankStep3ViewController::saveButton() {
  return lazy(saveButton_, [this] {
    auto button = BankBindingForm::actionButton("添加");
    button->addTarget(this, &AddBankStep3ViewController::saveAction, kit::ControlEvent::TouchUpInside);
    return button;
  });
}

void AddBankStep3ViewController::layoutPageSubviews() {
  auto root = view();
  BankBindingForm::placeHint(titleLabel(), root, nullptr, 20);
  verifyTextField()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.top().equalTo(titleLabel_->bottomAnchor()).offset(15);
    make.left().equalTo(root);
    // Leaves 120 points at the right for the resend button. On a root 375 points wide, the field
    // spans 0 to 255 and the button 255 to 375.
    make.right().equalTo(root).offset(-120);
    make.height().equalTo(BankBindingForm::kRowHeight);
  });
  lineView()->makeConstraints([&](kit::ConstraintMaker& make) {
    // One point back from the field's right edge and one point wide, the line covers the field's
    // last point: 254 to 255 in a root 375 points wide. The offsets of 5 and -5 keep it short of
    // the field's top and bottom.
    make.left().equalTo(verifyTextField_->rightAnchor()).offset(-1);
    make.width().equalTo(1);
    make.top().equalTo(verifyTextField_).offset(5);
    make.bottom().equalTo(verifyTextField_).offset(-5);
  });
  sendMessageButton()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(verifyTextField_->rightAnchor());
    make.right().equalTo(root);
    make.top().bottom().equalTo(verifyTextField_);
  });
  BankBindingForm::placeButton(saveButton(), root, verifyTextField_, 30);
}

// --- Code -------------------------------------------------------------------------------

void AddBankStep3ViewController::sendVerifyCode() {
  // start() reports whether the request went out. When it did not, the button's touch state is
  // left as it was.
  const bool sent = road(*this, std::make_shared<GetBankVerifyCodeApi>(phone_))
                        .progress("发送中...")
                        .guardedBy(sendGuard_)
                        .onDone([](AddBankStep3ViewController& self, GetBankVerifyCodeApi& api) {
                          // The seconds are reset before the restart, so the first tick counts
                          // from the full time and not from what an earlier run left. A send that
                          // fails does not come through here, so an earlier code stays in place.
                          self.timeSecond_ = VerifyCodeCountdown::kSeconds;
                          self.verifyCode_ = api.verifyVode();
                          self.countdown_.restart(kit::weakFrom(&self).lock());
                        })
                        .failureMessage("网络出错了！")
                        .afterAnswer([](AddBankStep3ViewController& self) {
                          // Opens the button again unless the countdown is counting, in which case
                          // countdownAction opens it at the end.
                          self.sendMessageButton()->setUserInteractionEnabled(
                              !self.countdown_.counting(self.timeSecond_));
                        })
                        .start();
  // No second send while this one runs.
  if (sent) sendMessageButton()->setUserInteractionEnabled(false);
}

// Each call lowers the counter first and then shows it. From 60, the first call shows 59 and the
// sixtieth shows 0; the sixty-first finds 0 and restores the button.
void AddBankStep3ViewController::countdownAction(kit::Timer& timer) {
  auto button = sendMessageButton();
  if (timeSecond_ != 0) {
    --timeSecond_;
    button->setTitle(kit::format("%ld秒后重发", timeSecond_));
    button->setTitleColor(kResendWaitingColor);
    button->setUserInteractionEnabled(false);
    return;
  }
  button->setTitleColor(kit::Color::blackColor());
  button->setTitle("获取验证码");
  button->setUserInteractionEnabled(true);
  // Without this the timer would go on firing, and each further tick would pull the focus back to
  // the code field.
  timer.invalidate();
  verifyTextField()->becomeFirstResponder();
}

// --- Binding ----------------------------------------------------------------------------

void AddBankStep3ViewController::showAlert(const char* message) {
  NoticeAlert::show(message);
}

// An empty field gets its own message before any comparison, so it is not reported as a wrong
// code.
void AddBankStep3ViewController::saveAction() {
  const std::string typed = verifyTextField()->text();
  if (ObjectHelper::isNullString(typed)) return showAlert("请输入验证码");
  // The code as the server sent it, compared exactly: a text keeps its leading zeros, and a
  // reply that carried no text or number carried no code.
  const auto expected = ReceivedCode::text(verifyCode_);
  // The test for a missing code comes first, so expected is dereferenced only when it holds a
  // text.
  if (!expected || typed != *expected) return showAlert("输入的验证码有误");
  // The phone goes before the card here, unlike the order in which step 2 sets them. These values
  // are all strings, so the compiler would hardly notice a swap.
  road(*this, std::make_shared<SaveBankCardApi>(cateId_, name_, phone_, card_, *expected))
      .progress("保存中...")
      .guardedBy(saveGuard_)
      .onDone([](AddBankStep3ViewController& self, SaveBankCardApi&) {
        MessageShowView::showMessage("添加成功");
        // Returning to the root removes all the binding pages at once, so the user cannot step
        // back into a finished form.
        if (auto navigation = self.navigationController()) navigation->popToRootViewControllerAnimated(true);
      })
      .start();
}

}  // namespace lz
