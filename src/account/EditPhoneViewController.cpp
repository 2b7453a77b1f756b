/*
 * Changes a mobile number in two steps that share verifyCode_. sendVerifyCode asks for a code,
 * keeps the one in the reply and starts the countdown; saveAction compares the typed code with the
 * kept one, then sends number and code together. The views are made on first use by their getters,
 * so viewDidLoad can attach them and set their constraints without a separate building step.
 */
#include "account/EditPhoneViewController.h"

#include "api/AccountRequests.h"
#include "app/ObjectHelper.h"
#include "kit/foundation/Text.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "screen/Lazy.h"
#include "screen/MessageShowView.h"
#include "screen/NoticeAlert.h"
#include "screen/PageStyle.h"
#include "screen/Palette.h"
#include "screen/ReceivedCode.h"
#include "screen/Road.h"
#include "screen/VerifyCodeCountdown.h"

namespace lz {

namespace {

std::shared_ptr<kit::TextField> whiteField(const char* placeholder) {
  return PageStyle::paddedField(placeholder, 10, 40, PageStyle::kFontSize);
}

}  // namespace

void EditPhoneViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  auto root = view();
  root->addSubview(phoneTextField());
  // Added after the phone field because it lies over that field's right end. The other way round,
  // the full-width field would cover the button and take its taps.
  root->addSubview(messageButton());
  root->addSubview(lineView());
  root->addSubview(verifyTextField());
  root->addSubview(saveButton());
  // Comes last because the constraints tie the views to the root and to each other, so they must
  // already be in its hierarchy.
  layoutPageSubviews();
}

void EditPhoneViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  PageStyle::showBar(*this, "修改手机号码");
  view()->setBackgroundColor(palette::kPage);
}

void EditPhoneViewController::backAction() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

// --- Views ------------------------------------------------------------------------------

std::shared_ptr<kit::TextField> EditPhoneViewController::phoneTextField() {
  return lazy(phoneTextField_, [] { return whiteField("请输入新的手机号码"); });
}

std::shared_ptr<kit::Button> EditPhoneViewController::messageButton() {
  return lazy(messageButton_, [&] {
    auto made = PageStyle::codeButton();
    made->addTarget(this, &EditPhoneViewController::sendVerifyCode, kit::ControlEvent::TouchUpInside);
    return made;
  });
}

std::shared_ptr<kit::View> EditPhoneViewController::lineView() {
  return lazy(lineView_, [] {
    auto made = std::make_shared<kit::View>();
    made->setBackgroundColor(kit::Color::rgb(236, 236, 236));
    return made;
  });
}

std::shared_ptr<kit::TextField> EditPhoneViewController::verifyTextField() {
  return lazy(verifyTextField_, [] { return whiteField("请输入验证码"); });
}

std::shared_ptr<kit::Button> EditPhoneViewController::saveButton() {
  return lazy(saveButton_, [&] {
    auto made = std::make_shared<kit::Button>();
    made->setTitle("保   存");
    made->setTitleColor(kit::Color::whiteColor());
    made->setBackgroundColor(palette::kBlue);
    made->setCornerRadius(5);
    made->addTarget(this, &EditPhoneViewController::saveAction, kit::ControlEvent::TouchUpInside);
    return made;
  });
}

void EditPhoneViewController::layoutPageSubviews() {
  auto root = view();
  phoneTextField()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().equalTo(root);
    make.top().equalTo(root).offset(20);
    make.height().equalTo(40);
  });
  messageButton()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.right().equalTo(root).offset(-10);
    make.centerY().equalTo(phoneTextField());
    make.width().equalTo(110);
    make.height().equalTo(30);
  });
  lineView()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().equalTo(root);
    make.top().equalTo(phoneTextField()->bottomAnchor());
    make.height().equalTo(1);
  });
  verifyTextField()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().equalTo(root);
    make.top().equalTo(lineView()->bottomAnchor());
    make.height().equalTo(40);
  });
  saveButton()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().equalTo(root).inset(20);
    make.top().equalTo(verifyTextField()->bottomAnchor()).offset(40);
    make.height().equalTo(40);
  });
}

// --- Code -------------------------------------------------------------------------------

void EditPhoneViewController::sendVerifyCode() {
  const std::string phone = phoneTextField()->text();
  // The length is counted in UTF-16 units, not in bytes. A number of the wrong length ends here,
  // with no request sent.
  if (kit::text::utf16Length(phone) != PageStyle::kPhoneLength) {
    MessageShowView::showMessage("请输入正确的手机号");
    return;
  }
  road(*this, std::make_shared<GetMyPhoneVerifyCodeApi>(phone))
      .progress("发送中...")
      .onReply([](EditPhoneViewController& self, GetMyPhoneVerifyCodeApi& api) {
        // This handler sees refused replies as well as accepted ones, so focus moves to the code
        // field in both cases, before done() is tested.
        self.verifyTextField()->becomeFirstResponder();
        if (!api.done()) {
          RoadSupport::showRefusal(api.errorMsg());
          return;
        }
        // The counter is refilled before the countdown restarts, so the first tick finds the full
        // time. A refusal has returned by now and leaves the counter, the code kept earlier and a
        // countdown already running as they were.
        self.timeSecond_ = VerifyCodeCountdown::kSeconds;
        self.verifyCode_ = api.verifyVode();
        self.codeCountdown_.restart(kit::weakFrom(&self).lock());
      })
      .failureMessage("网络出错了！")
      .start();
}

void EditPhoneViewController::countdownAction(kit::Timer& timer) {
  // The count is kept in the screen and not in codeCountdown_: sendVerifyCode refills it, and it
  // is handed to the tick here with the two views.
  VerifyCodeCountdown::tick(timeSecond_, *messageButton(), *verifyTextField(), timer);
}

// --- Save -------------------------------------------------------------------------------

void EditPhoneViewController::showAlert(const char* message) {
  NoticeAlert::show(message, "提示");
}

void EditPhoneViewController::saveAction() {
  const std::string phone = phoneTextField()->text();
  const std::string code = verifyTextField()->text();
  // The number is checked before the code, and the first check that fails shows its alert and ends
  // the save with nothing sent.
  if (kit::text::utf16Length(phone) != PageStyle::kPhoneLength) return showAlert("请输入正确的手机号码");
  // The blank test stands first, so an empty entry is refused without being compared with the kept
  // code.
  if (ObjectHelper::isNullString(code) || !ReceivedCode::matchesIgnoringCase(code, verifyCode_)) {
    return showAlert("验证码错误");
  }
  road(*this, std::make_shared<EditMyPhoneApi>(phone, code))
      .progress("修改中...")
      .onDone([](EditPhoneViewController& self, EditMyPhoneApi&) {
        // The message comes before the pop. Leaving the screen is tied to an accepted change, so
        // after a refusal both entries are still there to correct.
        MessageShowView::showMessage("修改成功");
        if (auto navigation = self.navigationController()) navigation->popViewControllerAnimated(true);
      })
      .start();
}

}  // namespace lz
