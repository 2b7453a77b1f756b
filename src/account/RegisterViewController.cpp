/*
 * Runs the first registration form from entry to hand-over. Two requests are involved:
 * sendVerifyCode asks for an SMS code, whose reply is kept in verifyCode_ and starts the
 * countdown, and nextAction asks about the invitation code once the local checks pass. The reply
 * to the second decides which controller is pushed, and the checked entries travel with it. An SMS
 * reply must have arrived before nextAction can compare the typed code with a received one. The
 * scanner is a side path that only fills the invitation field.
 */
#include "account/RegisterViewController.h"

#include "account/AccountForm.h"
#include "account/RegisterStep2ViewController.h"
#include "account/VipRegisterViewController.h"
#include "api/AccountRequests.h"
#include "app/ObjectHelper.h"
#include "app/ScanViewController.h"
#include "kit/foundation/Text.h"
#include "kit/foundation/Value.h"
#include "kit/media/Image.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/NavigationController.h"
#include "screen/Lazy.h"
#include "screen/NoticeAlert.h"
#include "screen/PageStyle.h"
#include "screen/Palette.h"
#include "screen/ReceivedCode.h"
#include "screen/Road.h"
#include "screen/SmsCodeRequest.h"
#include "screen/VerifyCodeCountdown.h"

#include <array>
#include <utility>

namespace lz {

namespace {

// A long, which is why inviteCodeAnswered formats it with %ld but the server's level with %lld.
constexpr long kVipLevel = 5;

// Swaps the order for NoticeAlert::show, which takes the message first. With nullopt the alert
// gets no title.
void showAlert(std::optional<std::string> title, const std::string& message) {
  NoticeAlert::show(message, std::move(title));
}

}  // namespace

// Adds all views before layoutPageSubviews ties them together with constraints. The buttons are
// added after the fields because they lie over the right end of two of them.
void RegisterViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  view()->addSubview(stepView());
  view()->addSubview(registerView());
  const auto& panel = registerView();
  // icon5 comes before icon4 on purpose: it belongs to the pay password in the fourth row, icon4
  // to the invitation code in the fifth.
  for (const auto& icon : {icon1ImageView(), icon2ImageView(), icon3ImageView(), icon5ImageView(), icon4ImageView()}) {
    panel->addSubview(icon);
  }
  for (const auto& field : {phoneTextField(), verifyTextField(), passwordTextField(), payPasswordTextField(),
                            inviteCodeTextField()}) {
    panel->addSubview(field);
  }
  for (const auto& line : {line1View(), line2View(), line3View(), line4View()}) panel->addSubview(line);
  panel->addSubview(messageButton());
  panel->addSubview(scanButton());
  layoutPageSubviews();
  // The accessor of messageButton sets no action, unlike those of scanButton and nextButton, so
  // the tap is connected here, once per loaded view.
  messageButton()->addTarget(this, &RegisterViewController::sendVerifyCode, kit::ControlEvent::TouchUpInside);
}

void RegisterViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  view()->setBackgroundColor(palette::kPage);
  // Repeated on each appearance, so the title is right again after returning from the scanner or a
  // later step.
  setupConfigure();
}

void RegisterViewController::setupConfigure() { PageStyle::showBar(*this, "新用户注册"); }

void RegisterViewController::backAction() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

// --- Views ------------------------------------------------------------------------------

const std::shared_ptr<kit::ImageView>& RegisterViewController::stepView() {
  return lazy(stepView_, [] { return AccountForm::stepImage("zc_lc"); });
}

const std::shared_ptr<kit::View>& RegisterViewController::registerView() {
  return lazy(registerView_, [] { return PageStyle::panel(); });
}

const std::shared_ptr<kit::ImageView>& RegisterViewController::icon1ImageView() {
  return lazy(icon1ImageView_, [] { return PageStyle::icon("icon1"); });
}

const std::shared_ptr<kit::ImageView>& RegisterViewController::icon2ImageView() {
  return lazy(icon2ImageView_, [] { return PageStyle::icon("icon2"); });
}

const std::shared_ptr<kit::ImageView>& RegisterViewController::icon3ImageView() {
  return lazy(icon3ImageView_, [] { return PageStyle::icon("icon3"); });
}

const std::shared_ptr<kit::ImageView>& RegisterViewController::icon4ImageView() {
  return lazy(icon4ImageView_, [] { return PageStyle::icon("icon4"); });
}

// Shows the same image as icon3ImageView, as both stand beside a password field.
const std::shared_ptr<kit::ImageView>& RegisterViewController::icon5ImageView() {
  return lazy(icon5ImageView_, [] { return PageStyle::icon("icon3"); });
}

const std::shared_ptr<kit::TextField>& RegisterViewController::phoneTextField() {
  return lazy(phoneTextField_,
                           [] { return PageStyle::field("请输入手机号码", kit::KeyboardType::NumberPad); });
}

const std::shared_ptr<kit::TextField>& RegisterViewController::verifyTextField() {
  return lazy(verifyTextField_,
                           [] { return PageStyle::field("请输入验证码", kit::KeyboardType::NumberPad); });
}

const std::shared_ptr<kit::TextField>& RegisterViewController::passwordTextField() {
  return lazy(passwordTextField_,
                           [] { return PageStyle::field("请输入密码", kit::KeyboardType::Default, true); });
}

const std::shared_ptr<kit::TextField>& RegisterViewController::payPasswordTextField() {
  return lazy(payPasswordTextField_, [] {
    return PageStyle::field("请输入6位数字支付密码", kit::KeyboardType::Default, true);
  });
}

const std::shared_ptr<kit::TextField>& RegisterViewController::inviteCodeTextField() {
  return lazy(inviteCodeTextField_, [] { return PageStyle::field("请输入邀请码"); });
}

const std::shared_ptr<kit::View>& RegisterViewController::line1View() {
  return lazy(line1View_, [] { return PageStyle::line(); });
}

const std::shared_ptr<kit::View>& RegisterViewController::line2View() {
  return lazy(line2View_, [] { return PageStyle::line(); });
}

const std::shared_ptr<kit::View>& RegisterViewController::line3View() {
  return lazy(line3View_, [] { return PageStyle::line(); });
}

const std::shared_ptr<kit::View>& RegisterViewController::line4View() {
  return lazy(line4View_, [] { return PageStyle::line(); });
}

const std::shared_ptr<kit::Button>& RegisterViewController::messageButton() {
  return lazy(messageButton_, [] { return PageStyle::codeButton(); });
}

const std::shared_ptr<kit::Button>& RegisterViewController::scanButton() {
  return lazy(scanButton_, [this] {
    auto button = std::make_shared<kit::Button>();
    button->setImage(kit::Image::named("形状-12"));
    button->addTarget(this, &RegisterViewController::scanAction, kit::ControlEvent::TouchUpInside);
    return button;
  });
}

const std::shared_ptr<kit::Button>& RegisterViewController::nextButton() {
  return lazy(nextButton_, [this] {
    auto button = PageStyle::actionButton("下一步");
    button->addTarget(this, &RegisterViewController::nextAction, kit::ControlEvent::TouchUpInside);
    return button;
  });
}

// Three parallel arrays describe the form: icons[i], fields[i] and the line lines[i] below them
// make up row i. Their order must stay in step, or an icon would be placed beside the wrong field.
void RegisterViewController::layoutPageSubviews() {
  auto root = view();
  auto step = stepView();
  auto panel = registerView();
  step->makeConstraints([&](kit::ConstraintMaker& make) {
    make.top().equalTo(root).offset(5);
    make.left().right().equalTo(root);
  });
  const std::array<std::shared_ptr<kit::TextField>, 5> fields{
      phoneTextField(), verifyTextField(), passwordTextField(), payPasswordTextField(), inviteCodeTextField()};
  const std::array<std::shared_ptr<kit::ImageView>, 5> icons{icon1ImageView(), icon2ImageView(), icon3ImageView(),
                                                             icon5ImageView(), icon4ImageView()};
  const std::array<std::shared_ptr<kit::View>, 4> lines{line1View(), line2View(), line3View(), line4View()};
  // Only top, sides and bottom are fixed. The height results from the chain of rows below, which
  // runs from the panel's top to the last field.
  panel->makeConstraints([&](kit::ConstraintMaker& make) {
    make.top().equalTo(step->bottomAnchor()).offset(1);
    make.left().right().equalTo(root);
    make.bottom().equalTo(fields.back());
  });
  for (std::size_t row = 0; row < fields.size(); ++row) {
    const auto& field = fields[row];
    icons[row]->makeConstraints([&](kit::ConstraintMaker& make) {
      make.left().equalTo(panel).offset(15);
      make.centerY().equalTo(field);
      make.size().equalTo(kit::Size{10, 15});
    });
    auto icon = icons[row];
    field->makeConstraints([&](kit::ConstraintMaker& make) {
      // The first row hangs from the panel, each later one from the line above it: row 3 starts at
      // the bottom of lines[2]. This also keeps row - 1 from wrapping around at row 0.
      if (row == 0) {
        make.top().equalTo(panel).offset(1);
      } else {
        make.top().equalTo(lines[row - 1]->bottomAnchor());
      }
      make.left().equalTo(icon->rightAnchor()).offset(10);
      make.right().equalTo(panel);
      make.height().equalTo(PageStyle::kFieldHeight);
    });
    // Five rows but four lines: row 3 still gets lines[3], while row 4 fails the test and ends at
    // the panel's edge.
    if (row < lines.size()) PageStyle::placeLine(lines[row], panel, field);
  }
  // Sits in the phone row, not the code row, centred on the first field and 10 in from the panel's
  // right edge.
  messageButton()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.right().equalTo(panel).offset(-10);
    make.centerY().equalTo(fields.front());
    make.size().equalTo(kit::Size{120, 30});
  });
  // Same right inset as the code button, but centred on the last field, the invitation code that a
  // scan fills.
  scanButton()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.right().equalTo(panel).offset(-10);
    make.centerY().equalTo(fields.back());
  });
  PageStyle::placeActionButton(nextButton(), root, panel);
}

// --- SMS code ---------------------------------------------------------------------------

void RegisterViewController::sendVerifyCode() {
  SmsCodeRequest::send<GetVerifyCodeApi>(
      *this, *verifyTextField(), phoneTextField()->text(),
      [](RegisterViewController& self, GetVerifyCodeApi& api) { self.verifyCodeAnswered(api); });
}

// A refusal only shows the message, or an empty text if there is none; a code kept from an earlier
// reply and its countdown stay as they are.
void RegisterViewController::verifyCodeAnswered(const GetVerifyCodeApi& api) {
  if (!api.done()) {
    showAlert(std::nullopt, api.errorMsg().value_or(""));
    return;
  }
  // Set before restart, because countdownAction works from timeSecond_ on each tick.
  timeSecond_ = VerifyCodeCountdown::kSeconds;
  verifyCode_ = api.verifyVode();
  // shared_from_this yields a pointer to a base type, hence the cast. It requires that this
  // controller is already owned by a shared_ptr.
  codeCountdown_.restart(std::static_pointer_cast<RegisterViewController>(shared_from_this()));
}

// The seconds, the button and the code field belong to this screen; tick receives them together
// with the timer on every call.
void RegisterViewController::countdownAction(kit::Timer& timer) {
  VerifyCodeCountdown::tick(timeSecond_, *messageButton(), *verifyTextField(), timer);
}

// --- Next -------------------------------------------------------------------------------

bool RegisterViewController::matchesKeptCode(const std::string& typed) const {
  return ReceivedCode::matchesIgnoringCase(typed, verifyCode_);
}

// Returns the message of the first rule broken, in the order of the rows, or nullopt if all hold.
// It looks at the collected entries and not at the text fields, so what is checked is exactly what
// is later handed on.
std::optional<std::string> RegisterViewController::firstFailedCheck(const RegistrationValues& entries) const {
  // Counts UTF-16 units: a digit or Latin letter is one, a character outside the basic plane, such
  // as many emoji, is two.
  const auto length = [](const std::string& text) { return kit::text::utf16Length(text); };
  if (length(entries.phone()) != 11) return "请填写正确的手机号码";
  // An empty code is turned away before the comparison, with the same message as a wrong one.
  if (ObjectHelper::isNullString(entries.verifyCode())) return "验证码错误";
  if (!matchesKeptCode(entries.verifyCode())) return "验证码错误";
  const auto passwordLength = length(entries.password());
  // Both ends are allowed: lengths 6 and 16 pass, 5 and 17 fail. The text must also be classed as
  // DigitsAndLetters, so six digits alone are not enough.
  if (passwordLength < 6 || passwordLength > 16 ||
      ObjectHelper::checkIsHaveNumAndLetter(entries.password()) != ObjectHelper::DigitsAndLetters) {
    return "密码由6-16位两种不相同字符组成";
  }
  if (length(entries.payPassword()) != 6 ||
      ObjectHelper::checkIsHaveNumAndLetter(entries.payPassword()) != ObjectHelper::OnlyDigits) {
    return "支付密码由6位数字组成";
  }
  if (ObjectHelper::isNullString(entries.inviteCode())) return "邀请码不能为空";
  return std::nullopt;
}

// Takes one snapshot of the five fields, checks it on the phone and only then asks the server
// about the invitation code, so a form that fails costs no request.
void RegisterViewController::nextAction() {
  RegistrationValues entries;
  entries.setPhone(phoneTextField()->text());
  entries.setVerifyCode(verifyTextField()->text());
  entries.setPassword(passwordTextField()->text());
  entries.setPayPassword(payPasswordTextField()->text());
  entries.setInviteCode(inviteCodeTextField()->text());
  if (auto failure = firstFailedCheck(entries)) {
    showAlert(std::string("提示"), *failure);
    return;
  }
  road(*this, std::make_shared<CheckInviteCodeApi>(entries.inviteCode()))
      .progress("验证中...")
      .onReply([entries](RegisterViewController& self, CheckInviteCodeApi& api) {
        self.inviteCodeAnswered(api, entries);
      })
      .start();
}

// Reads the record of the invitation code, tells the user the level and superior it stands for and
// pushes the matching next step. On a refusal this form stays open with its entries.
void RegisterViewController::inviteCodeAnswered(const CheckInviteCodeApi& api, const RegistrationValues& entries) {
  const kit::Json& result = api.result();
  // Without the code's record there is nothing to go on with: told like a refusal.
  if (!api.done() || !result.is_object()) {
    RoadSupport::showRefusal(api.errorMsg());
    return;
  }
  showAlert(std::nullopt, kit::format("您注册的级别是：%s，上级是：%s",
                                      kit::value::description(kit::field(result, "level_name")).c_str(),
                                      kit::value::description(kit::field(result, "user_name")).c_str()));
  const long long level = kit::value::integerValue(kit::field(result, "level"));
  // Held as the common base type so that both branches share the single push at the end.
  std::shared_ptr<kit::ViewController> next;
  // The levels are compared as decimal text: 5 gives "5" on both sides and opens the VIP step, 4
  // gives "4" and opens the personal-data step.
  if (kit::format("%lld", level) == kit::format("%ld", kVipLevel)) {
    auto vip = std::make_shared<VipRegisterViewController>();
    // The values are set before the push, so the next screen has them from the moment it loads.
    vip->setRegistrationValues(entries);
    next = vip;
  } else {
    auto personal = std::make_shared<RegisterStep2ViewController>();
    personal->setRegistrationValues(entries);
    next = personal;
  }
  if (auto navigation = navigationController()) navigation->pushViewController(next, true);
}

// --- Scanner ----------------------------------------------------------------------------

void RegisterViewController::scanAction() {
  auto scanner = std::make_shared<ScanViewController>();
  scanner->setDelegate(std::static_pointer_cast<RegisterViewController>(shared_from_this()));
  if (auto navigation = navigationController()) navigation->pushViewController(scanner, true);
}

// Overwrites whatever was typed in the invitation field. The scanned text gets no check here; it
// goes through nextAction like a typed one. The second argument is not used.
void RegisterViewController::scanResult(const std::string& result, const std::optional<std::string>&) {
  inviteCodeTextField()->setText(result);
}

}  // namespace lz
