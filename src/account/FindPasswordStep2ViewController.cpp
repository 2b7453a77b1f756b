/*
 * Checks a new password and its repetition, then sends both with the phone number and code that
 * were set from outside. setPhone and setVerifyCode must therefore run before submitAction, which
 * sends the two values as they stand. The getters make the views on first use, and
 * layoutPageSubviews calls them all. A failed check ends in an alert with no request; an accepted
 * reset leaves the recovery screens altogether.
 */
#include "account/FindPasswordStep2ViewController.h"

#include "account/AccountForm.h"
#include "api/AccountRequests.h"
#include "app/ObjectHelper.h"
#include "kit/foundation/Text.h"
#include "kit/ui/NavigationController.h"
#include "screen/Lazy.h"
#include "screen/MessageShowView.h"
#include "screen/NoticeAlert.h"
#include "screen/Palette.h"
#include "screen/Road.h"
#include "screen/PageStyle.h"

namespace lz {

void FindPasswordStep2ViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  // There is no addSubview here: the root and the views are handed to the placing helpers
  // together.
  layoutPageSubviews();
}

void FindPasswordStep2ViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  PageStyle::showBar(*this, "找回密码");
  view()->setBackgroundColor(palette::kPage);
  PageStyle::holdSwipeBackOff(*this);
}

void FindPasswordStep2ViewController::viewDidAppear(bool animated) {
  BaseViewController::viewDidAppear(animated);
  // Asked for again after viewWillAppear, so that the hold is in force once the transition is
  // over, whatever was set during it.
  PageStyle::holdSwipeBackOff(*this);
}

void FindPasswordStep2ViewController::backAction() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

// --- Views ------------------------------------------------------------------------------

const std::shared_ptr<kit::View>& FindPasswordStep2ViewController::registerView() {
  return lazy(registerView_, [] { return PageStyle::panel(); });
}

const std::shared_ptr<kit::ImageView>& FindPasswordStep2ViewController::icon1ImageView() {
  return lazy(icon1ImageView_, [] { return PageStyle::icon("icon3"); });
}

const std::shared_ptr<kit::TextField>& FindPasswordStep2ViewController::passwrodTextField() {
  return lazy(passwrodTextField_,
                           [] { return PageStyle::field("请输入新密码", kit::KeyboardType::Default, true); });
}

const std::shared_ptr<kit::View>& FindPasswordStep2ViewController::line1View() {
  return lazy(line1View_, [] { return PageStyle::line(); });
}

const std::shared_ptr<kit::ImageView>& FindPasswordStep2ViewController::icon2ImageView() {
  return lazy(icon2ImageView_, [] { return PageStyle::icon("icon3"); });
}

const std::shared_ptr<kit::TextField>& FindPasswordStep2ViewController::confirmPasswrodTextField() {
  return lazy(confirmPasswrodTextField_,
                           [] { return PageStyle::field("请再次输入新密码", kit::KeyboardType::Default, true); });
}

const std::shared_ptr<kit::Button>& FindPasswordStep2ViewController::submitButton() {
  return lazy(submitButton_, [this] {
    auto button = PageStyle::actionButton("完成");
    button->addTarget(this, &FindPasswordStep2ViewController::submitAction, kit::ControlEvent::TouchUpInside);
    return button;
  });
}

void FindPasswordStep2ViewController::layoutPageSubviews() {
  auto root = view();
  // The list is read by position: the panel, then icon, field and line of the first row, then icon
  // and field of the second. The submit button's placing takes the panel too, so the panel goes
  // first.
  AccountForm::placeTwoRowPanel(root, {registerView(), icon1ImageView(), passwrodTextField(), line1View(),
                                       icon2ImageView(), confirmPasswrodTextField()});
  PageStyle::placeActionButton(submitButton(), root, registerView());
}

// --- Reset ------------------------------------------------------------------------------

std::optional<std::string> FindPasswordStep2ViewController::firstFailedCheck(const std::string& password,
                                                                             const std::string& confirmation) const {
  const auto length = kit::text::utf16Length(password);
  // Both limits are allowed: 6 and 16 units pass, 5 and 17 fail. The length is tested first, so
  // "abc12" with its 5 units is refused before its characters are looked at.
  if (length < 6 || length > 16 || ObjectHelper::checkIsHaveNumAndLetter(password) != ObjectHelper::DigitsAndLetters) {
    return "密码由6-16位两种不相同字符组成";
  }
  // Reached just when the password itself has passed: "abc" repeated as "abd" gets the message
  // above, not this one. The comparison is exact, so a difference in letter case counts.
  if (confirmation != password) return "两次密码不一致";
  return std::nullopt;
}

void FindPasswordStep2ViewController::submitAction() {
  const std::string password = passwrodTextField()->text();
  const std::string confirmation = confirmPasswrodTextField()->text();
  // The optional holds the message to show, and an empty one means that both entries passed. The
  // strings checked here are the same copies that are sent below.
  if (auto failure = firstFailedCheck(password, confirmation)) {
    NoticeAlert::show(*failure);
    return;
  }
  // No indicator and the button stays live; a reset that never reached the server is told
  // as the first step tells its failed code request.
  road(*this, std::make_shared<FindPasswordApi>(phone_, verifyCode_, password, confirmation))
      .onDone([](FindPasswordStep2ViewController& self, FindPasswordApi&) {
        MessageShowView::showMessage("密码找回成功，请重新登录");
        // Pops to the root and not one screen back, so the user does not land on the step that
        // asked for the code.
        if (auto navigation = self.navigationController()) navigation->popToRootViewControllerAnimated(true);
      })
      .failureMessage("网络出错了！")
      .start();
}

}  // namespace lz
