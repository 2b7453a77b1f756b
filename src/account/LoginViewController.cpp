/*
 * Shows the phone and password form, sends the login request and carries an accepted reply into
 * the app. The form's views are built on first use and tied together in layoutPageSubviews. After
 * a good reply the order is fixed: the session is stored, the push tags and alias are read back
 * from it, and only then does the next screen open. That screen is either the first goods page or
 * the main tabs, depending on the reply's prepay value.
 */
#include "account/LoginViewController.h"

#include "account/AccountForm.h"
#include "account/FindPasswordViewController.h"
#include "api/AccountRequests.h"
#include "app/ObjectHelper.h"
#include "app/records/SessionStore.h"
#include "goods/FirstGoodsViewController.h"
#include "kit/foundation/Value.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/Font.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "screen/AppShell.h"
#include "screen/Lazy.h"
#include "screen/NoticeAlert.h"
#include "screen/PageStyle.h"
#include "screen/Palette.h"
#include "screen/Road.h"
#include "sdk/PushClient.h"

namespace lz {

namespace {

using Setter = void (SessionStore::*)(const SessionStore::Value&);

// How a reply value is kept: as the reply gives it, or as "%ld" of its integer value.
enum class Kept { AsGiven, AsInteger };

// Pairs a reply key with the session setter that receives it, so keeping another value takes one
// more row in kLoginWrites and no new code.
struct LoginSessionWrite {
  Setter setter;
  const char* resultKey;
  Kept kept;
};

// The session keys a login writes, in the order it writes them (the token twice).
constexpr LoginSessionWrite kLoginWrites[] = {
    {&SessionStore::setToken, "token", Kept::AsGiven},
    {&SessionStore::setUserId, "id", Kept::AsInteger},
    {&SessionStore::setFirstOrder, "first_order", Kept::AsGiven},
    {&SessionStore::setWechatName, "wechat_name", Kept::AsGiven},
    {&SessionStore::setLevel, "level", Kept::AsInteger},
    {&SessionStore::setWechatId, "wechat_id", Kept::AsGiven},
    {&SessionStore::setNowAddress, "now_address", Kept::AsGiven},
    {&SessionStore::setServiceQQ, "service_qq", Kept::AsGiven},
    {&SessionStore::setPrepay, "prepay", Kept::AsGiven},
    {&SessionStore::setStockLevel, "stock_level", Kept::AsGiven},
    {&SessionStore::setIdCardAddress, "cid_address", Kept::AsGiven},
    {&SessionStore::setSex, "sex", Kept::AsGiven},
    {&SessionStore::setStockName, "stock_name", Kept::AsGiven},
    {&SessionStore::setIdCardName, "cid_name", Kept::AsGiven},
    {&SessionStore::setPhone, "mobile", Kept::AsGiven},
    {&SessionStore::setIdCard, "cid", Kept::AsGiven},
    {&SessionStore::setParentName, "parent_name", Kept::AsGiven},
    {&SessionStore::setLevelName, "level_name", Kept::AsGiven},
    {&SessionStore::setToken, "token", Kept::AsGiven},
    {&SessionStore::setIsPrepay, "pay_prepay", Kept::AsGiven},
    {&SessionStore::setUuId, "uuid", Kept::AsGiven},
    {&SessionStore::setAudit, "audit_status", Kept::AsGiven},
};

// Gives the value a setter receives. With AsInteger a numeric id of 42 becomes the text "42"; with
// AsGiven the value passes through unchanged.
SessionStore::Value keptValue(const kit::Json& result, const LoginSessionWrite& write) {
  const kit::Json& value = kit::field(result, write.resultKey);
  // This comes before the check for a missing key, so an integer entry yields text even when the
  // reply lacks it.
  if (write.kept == Kept::AsInteger) return kit::Json(kit::format("%lld", kit::value::integerValue(value)));
  // A missing key becomes an empty optional, which is still passed to the setter.
  if (!kit::hasField(result, write.resultKey)) return std::nullopt;
  return value;
}

void showAlert(const std::string& message) {
  NoticeAlert::show(message);
}

}  // namespace

void LoginViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  layoutPageSubviews();
}

void LoginViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  view()->setBackgroundColor(palette::kPage);
  PageStyle::showBar(*this, "登录");
}

// Like the other view accessors here, this builds its view on the first call and returns the same
// one afterwards, so the layout can use them in any order.
const std::shared_ptr<kit::View>& LoginViewController::registerView() {
  return lazy(registerView_, [] { return PageStyle::panel(); });
}

const std::shared_ptr<kit::ImageView>& LoginViewController::icon1ImageView() {
  return lazy(icon1ImageView_, [] { return PageStyle::icon("icon1"); });
}

const std::shared_ptr<kit::TextField>& LoginViewController::phoneTextField() {
  return lazy(phoneTextField_,
                           [] { return PageStyle::field("请输入手机", kit::KeyboardType::NumberPad); });
}

const std::shared_ptr<kit::View>& LoginViewController::line1View() {
  return lazy(line1View_, [] { return PageStyle::line(); });
}

const std::shared_ptr<kit::ImageView>& LoginViewController::icon2ImageView() {
  return lazy(icon2ImageView_, [] { return PageStyle::icon("icon3"); });
}

const std::shared_ptr<kit::TextField>& LoginViewController::passwrodTextField() {
  return lazy(passwrodTextField_,
                           [] { return PageStyle::field("请输入密码", kit::KeyboardType::Default, true); });
}

const std::shared_ptr<kit::Button>& LoginViewController::loginButton() {
  return lazy(loginButton_, [this] {
    auto button = PageStyle::actionButton("登录");
    // The action is attached while the button is being made, so calling the accessor again does
    // not attach it twice.
    button->addTarget(this, &LoginViewController::loginAction, kit::ControlEvent::TouchUpInside);
    return button;
  });
}

const std::shared_ptr<kit::Button>& LoginViewController::forgetButton() {
  return lazy(forgetButton_, [this] {
    auto button = std::make_shared<kit::Button>();
    button->setTitle("忘记密码？");
    button->setTitleColor(kit::Color::white(0.4));
    button->titleLabel()->setFont(kit::Font::systemFontOfSize(PageStyle::kFontSize));
    button->addTarget(this, &LoginViewController::forgetAction, kit::ControlEvent::TouchUpInside);
    return button;
  });
}

// Builds the page from top to bottom, because each part hangs on the one before: the login button
// is placed against the panel, and the forgotten-password button 20 points below the login button.
void LoginViewController::layoutPageSubviews() {
  auto root = view();
  AccountForm::placeTwoRowPanel(root, {registerView(), icon1ImageView(), phoneTextField(), line1View(),
                                       icon2ImageView(), passwrodTextField()});
  PageStyle::placeActionButton(loginButton(), root, registerView());
  root->addSubview(forgetButton());
  auto login = loginButton();
  forgetButton()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.top().equalTo(login->bottomAnchor()).offset(20);
    make.centerX().equalTo(root);
  });
}

void LoginViewController::forgetAction() {
  // Without a navigation controller there is nowhere to push, and the tap does nothing.
  if (auto navigation = navigationController()) {
    navigation->pushViewController(std::make_shared<FindPasswordViewController>(), true);
  }
}

// Both fields are read at the tap. A missing phone or password stops here with one shared message
// and no request; the format of the phone number is not checked.
void LoginViewController::loginAction() {
  const std::string phone = phoneTextField()->text();
  const std::string password = passwrodTextField()->text();
  if (ObjectHelper::isNullString(phone) || ObjectHelper::isNullString(password)) {
    showAlert("手机号或密码错误");
    return;
  }
  // The request carries the MD5 string of the password, not the typed text, so the server has to
  // compare against the same form.
  road(*this, std::make_shared<LoginApi>(phone, ObjectHelper::md5StringForString(password)))
      .progress("登录中...")
      .onReply([](LoginViewController& self, LoginApi& api) { self.loginSucceeded(api); })
      .start();
}

// Decides what a login reply means. A refusal shows the server's message and returns before the
// session is touched, so a failed attempt leaves the stored values as they were.
void LoginViewController::loginSucceeded(const LoginApi& api) {
  const kit::Json& result = api.result();
  // A reply without a user record is a refusal, whatever its `done` says.
  if (!api.done() || !result.is_object()) {
    RoadSupport::showRefusal(api.errorMsg());
    return;
  }
  // This has to come first: the lines below read the level and the user id back from the session,
  // not from the reply.
  storeSession(result);
  auto& session = SessionStore::shared();
  // For level 3 and user id 42 the tags are "user" and "level3" and the alias is "42".
  setPushTagsAndAlias({"user", "level" + SessionStore::text(session.level())}, SessionStore::text(session.userId()));
  goOn(result);
}

// Opens the session, then runs each row of kLoginWrites through its setter in table order. Rows
// whose key is missing are not skipped, so their setters are called as well.
void LoginViewController::storeSession(const kit::Json& result) {
  auto& session = SessionStore::shared();
  session.beginSession();
  // The setter is a member pointer, so the call needs the session object and the parentheses
  // around the `.*` expression.
  for (const auto& write : kLoginWrites) (session.*write.setter)(keptValue(result, write));
}

void LoginViewController::setPushTagsAndAlias(const std::set<std::string>& tags, const std::string& alias) {
  sdk::PushClient::shared().setTags(tags, alias);
}

// Chooses the screen after login: a pay_prepay of 0 pushes the first goods page, while 1 or more
// opens the main tabs. The session is already stored in both cases.
void LoginViewController::goOn(const kit::Json& result) {
  if (kit::value::integerValue(kit::field(result, "pay_prepay")) < 1) {
    if (auto navigation = navigationController()) {
      navigation->pushViewController(std::make_shared<FirstGoodsViewController>(), true);
    }
    // Returns even when there was no navigation controller, so such a user does not fall through
    // to the main tabs.
    return;
  }
  AppShell::showMainTabs();
}

}  // namespace lz
