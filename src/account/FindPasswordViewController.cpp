/*
 * Gathers a phone number and an SMS code, and lets the user on to the next step when the typed
 * code equals the one the server's reply carried. viewDidLoad lays out the page and wires the code
 * button. A tap there sends the request, whose answer lands in verifyCodeAnswered; that fills
 * verifyCode_ and timeSecond_ and restarts the countdown. The next button runs checkAction, which
 * reads both fields, asks firstFailedCheck for a complaint and pushes step 2 when there is none.
 * Until a request has succeeded, verifyCode_ is empty and the check cannot pass.
 */
#include "account/FindPasswordViewController.h"

#include "account/AccountForm.h"
#include "account/FindPasswordStep2ViewController.h"
#include "api/AccountRequests.h"
#include "app/ObjectHelper.h"
#include "kit/foundation/Text.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/NavigationController.h"
#include "screen/Lazy.h"
#include "screen/NoticeAlert.h"
#include "screen/PageStyle.h"
#include "screen/Palette.h"
#include "screen/ReceivedCode.h"
#include "screen/SmsCodeRequest.h"
#include "screen/VerifyCodeCountdown.h"

namespace lz {

void FindPasswordViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  layoutPageSubviews();
  // The getter of this button builds it without a target, unlike loginButton(), so the tap is
  // wired here; without this line no code could be requested from the page.
  messageButton()->addTarget(this, &FindPasswordViewController::sendVerifyCode, kit::ControlEvent::TouchUpInside);
}

// Runs at each appearance rather than once, so the title and background are set again when the
// user comes back from step 2.
void FindPasswordViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  PageStyle::showBar(*this, "找回密码");
  view()->setBackgroundColor(palette::kPage);
}

void FindPasswordViewController::backAction() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

// --- Views ------------------------------------------------------------------------------

const std::shared_ptr<kit::View>& FindPasswordViewController::registerView() {
  return lazy(registerView_, [] { return PageStyle::panel(); });
}

const std::shared_ptr<kit::ImageView>& FindPasswordViewController::icon1ImageView() {
  return lazy(icon1ImageView_, [] { return PageStyle::icon("icon1"); });
}

const std::shared_ptr<kit::TextField>& FindPasswordViewController::phoneTextField() {
  return lazy(phoneTextField_, [] { return PageStyle::field("手机号码", kit::KeyboardType::NumberPad); });
}

const std::shared_ptr<kit::Button>& FindPasswordViewController::messageButton() {
  return lazy(messageButton_, [] { return PageStyle::codeButton(); });
}

const std::shared_ptr<kit::View>& FindPasswordViewController::line1View() {
  return lazy(line1View_, [] { return PageStyle::line(); });
}

const std::shared_ptr<kit::ImageView>& FindPasswordViewController::icon2ImageView() {
  return lazy(icon2ImageView_, [] { return PageStyle::icon("图层-86"); });
}

const std::shared_ptr<kit::TextField>& FindPasswordViewController::verifyTextField() {
  return lazy(verifyTextField_, [] { return PageStyle::field("验证码", kit::KeyboardType::NumberPad); });
}

const std::shared_ptr<kit::Button>& FindPasswordViewController::loginButton() {
  // The tap target is attached inside the maker, so it comes with the button and viewDidLoad has
  // nothing to add for it.
  return lazy(loginButton_, [this] {
    auto button = PageStyle::actionButton("下一步");
    button->addTarget(this, &FindPasswordViewController::checkAction, kit::ControlEvent::TouchUpInside);
    return button;
  });
}

void FindPasswordViewController::layoutPageSubviews() {
  auto root = view();
  auto panel = registerView();
  auto phone = phoneTextField();
  AccountForm::placeTwoRowPanel(root, {panel, icon1ImageView(), phone, line1View(), icon2ImageView(), verifyTextField()});
  // The code button is not among the views given to placeTwoRowPanel, so it joins the panel here,
  // before the constraints that tie it to the panel and the phone field.
  panel->addSubview(messageButton());
  messageButton()->makeConstraints([&](kit::ConstraintMaker& make) {
    // A negative offset moves the edge inward: with the panel's right edge at 320, the button
    // spans 190 to 310.
    make.right().equalTo(panel).offset(-10);
    make.centerY().equalTo(phone);
    make.size().equalTo(kit::Size{120, 30});
  });
  PageStyle::placeActionButton(loginButton(), root, panel);
}

// --- SMS code ---------------------------------------------------------------------------

void FindPasswordViewController::sendVerifyCode() {
  // The phone text is read at the moment of the tap. The lambda receives the page as an argument
  // instead of capturing it, and passes the answer on to verifyCodeAnswered.
  SmsCodeRequest::send<GetFindPasswordVerifyCodeApi>(
      *this, *verifyTextField(), phoneTextField()->text(),
      [](FindPasswordViewController& self, GetFindPasswordVerifyCodeApi& api) { self.verifyCodeAnswered(api); });
}

void FindPasswordViewController::verifyCodeAnswered(const GetFindPasswordVerifyCodeApi& api) {
  // A refusal shows the server's message and leaves the earlier code, the seconds left and a
  // running countdown as they were.
  if (!api.done()) {
    RoadSupport::showRefusal(api.errorMsg());
    return;
  }
  // The seconds are refilled before the restart, so the new countdown starts from the full time
  // and not from what an earlier one left.
  timeSecond_ = VerifyCodeCountdown::kSeconds;
  verifyCode_ = ReceivedCode::text(api.verifyVode());
  codeCountdown_.restart(std::static_pointer_cast<FindPasswordViewController>(shared_from_this()));
}

void FindPasswordViewController::countdownAction(kit::Timer& timer) {
  VerifyCodeCountdown::tick(timeSecond_, *messageButton(), *verifyTextField(), timer);
}

// --- Next -------------------------------------------------------------------------------

std::optional<std::string> FindPasswordViewController::firstFailedCheck(const std::string& phone,
                                                                        const std::string& code) const {
  // The checks go from the first field to the last, and the first failure is the one reported. The
  // length counts UTF-16 units, so a digit counts one and an emoji usually two; whether the
  // characters are digits is not looked at.
  if (kit::text::utf16Length(phone) != PageStyle::kPhoneLength) return "手机号码不正确";
  if (ObjectHelper::isNullString(code)) return "请输入验证码";
  // Compared as text, so leading zeros matter: with "0427" received, typing "427" fails. The test
  // for an empty verifyCode_ comes first because the comparison dereferences it; with no code
  // received, whatever is typed gets this message.
  if (!verifyCode_ || code != *verifyCode_) return "验证码错误";
  return std::nullopt;
}

void FindPasswordViewController::checkAction() {
  const std::string phone = phoneTextField()->text();
  const std::string code = verifyTextField()->text();
  if (auto failure = firstFailedCheck(phone, code)) {
    NoticeAlert::show(*failure);
    return;
  }
  auto next = std::make_shared<FindPasswordStep2ViewController>();
  next->setPhone(phone);
  // verifyCode_ holds a value here, because firstFailedCheck returns a failure whenever it is
  // empty. Keep that rule if the checks are changed.
  next->setVerifyCode(*verifyCode_);
  if (auto navigation = navigationController()) navigation->pushViewController(next, true);
}

}  // namespace lz
