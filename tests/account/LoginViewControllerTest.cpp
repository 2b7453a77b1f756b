/*
 * Checks logging in from the welcome screen: the form's own checks, the request sent, the session
 * stored from the reply and the screen that follows. Fixture setup brings each test to the login
 * screen; logInAnswered() then scripts a reply, submits the form and waits. The reply's pay_prepay
 * decides the way on, either a first-order screen on the same stack or a new tab bar as the
 * window's root. Tests with several rounds therefore have to return to a login screen and blank
 * its fields themselves.
 */
#include "account/EntryScreenTest.h"
#include "account/FindPasswordViewController.h"
#include "account/LoginViewController.h"
#include "goods/FirstGoodsViewController.h"
#include "kit/foundation/Value.h"
#include "shell/TabbarController.h"

#include <set>

namespace lz::test {
namespace {

class LoginViewControllerTest : public EntryScreenTest {
 protected:
  // Goes through the welcome screen, so the login screen sits second on its stack; the stack sizes
  // checked later count on that. A failed ASSERT here keeps the test body from running.
  void SetUp() override {
    EntryScreenTest::SetUp();
    showWelcome();
    ASSERT_TRUE(driver_.tap("登录"));
    ASSERT_NE(driver_.topScreenAs<LoginViewController>(), nullptr);
  }

  // An empty argument leaves its field as it is and does not clear it, so a test that logs in more
  // than once blanks both fields between rounds.
  void logIn(const std::string& phone, const std::string& password) {
    if (!phone.empty()) type("请输入手机", phone);
    if (!password.empty()) type("请输入密码", password);
    // Looks for a button, because the screen's title has the same text.
    ASSERT_TRUE(driver_.tap(button("登录")));
  }

  void logInAnswered(const kit::Json& reply) {
    replyJson("login", reply);
    logIn("13800000000", "abc123");
    waitForReplies();
  }

  // A full, accepted reply in which the given fields replace the defaults. It mixes numbers and
  // texts on purpose of the checks on stored types, and its pay_prepay of 1 leads to the tab bar.
  // Passing null sets a null value; leaving a key out takes an erase() on the result.
  static kit::Json user(kit::Json fields = kit::Json::object()) {
    kit::Json result{{"token", "tk-1"},      {"id", 7},           {"first_order", 0},     {"wechat_name", "阿芷"},
                     {"level", "3"},         {"wechat_id", "wx7"}, {"now_address", "杭州"}, {"service_qq", 10001},
                     {"prepay", "0.00"},     {"stock_level", 2},  {"cid_address", "余杭"}, {"sex", 1},
                     {"stock_name", "二级"}, {"cid_name", "林芷"}, {"mobile", "13800000000"}, {"cid", "330100"},
                     {"parent_name", "上级"}, {"level_name", "金牌"}, {"pay_prepay", 1},     {"uuid", "u-7"},
                     {"audit_status", 2}};
    for (auto& [key, value] : fields.items()) result[key] = value;
    return {{"done", true}, {"result", result}};
  }
};

TEST_F(LoginViewControllerTest, ShowsItsBarTitleAndGreyPage) {
  auto screen = driver_.topScreenAs<LoginViewController>();
  EXPECT_FALSE(driver_.shownNavigationController()->isNavigationBarHidden());
  EXPECT_EQ(screen->title(), "登录");
  EXPECT_EQ(screen->view()->backgroundColor(), kit::Color::rgb(241, 241, 241));
  EXPECT_TRUE(screen->passwrodTextField()->isSecureTextEntry());
  EXPECT_EQ(screen->phoneTextField()->keyboardType(), kit::KeyboardType::NumberPad);
}

TEST_F(LoginViewControllerTest, BlankPhoneOrPasswordIsRefusedWithoutARequest) {
  struct Case {
    const char* phone;
    const char* password;
  };
  // Spaces and tabs count as blank, just like an empty field. The texts are set directly, which
  // also overwrites what the previous round left in the fields.
  for (const Case& entry : {Case{"", "abc123"}, Case{"   ", "abc123"}, Case{"138", ""}, Case{"138", " \t "}}) {
    auto screen = driver_.topScreenAs<LoginViewController>();
    screen->phoneTextField()->setText(entry.phone);
    screen->passwrodTextField()->setText(entry.password);
    ASSERT_TRUE(driver_.tap(button("登录")));
    auto alert = driver_.alert();
    ASSERT_NE(alert, nullptr) << "phone '" << entry.phone << "' password '" << entry.password << "'";
    EXPECT_EQ(alert->title(), std::optional<std::string>(""));
    EXPECT_EQ(alert->message(), std::optional<std::string>("手机号或密码错误"));
    EXPECT_EQ(alert->buttonTitles(), std::vector<std::string>{"OK"});
    driver_.pressAlertButton("OK");
  }
  // Counted once after the four rounds, so a request from any of them would show.
  EXPECT_EQ(server_.requestCount(), 0u);
}

TEST_F(LoginViewControllerTest, SendsThePhoneAsTypedAndThePasswordAsItsMd5) {
  // Holds the reply back, which keeps the request pending long enough to read the progress text.
  server_.hold();
  replyJson("login", user());
  logIn("138", "abc123");
  ASSERT_TRUE(server_.waitForRequests(1));
  EXPECT_EQ(driver_.progressText(), std::optional<std::string>("登录中..."));
  server_.releaseAll();
  waitForReplies();

  // The home tab the login leads to asks the server too: the login request is the one read.
  const auto logins = requestsTo("login");
  ASSERT_EQ(logins.size(), 1u);
  const auto* request = &logins.front();
  EXPECT_EQ(request->method, "POST");
  EXPECT_EQ(request->formValue("mobile"), std::optional<std::string>("138"));
  // The MD5 of "abc123" in lower-case hexadecimal; the typed password itself is not what this
  // field carries.
  EXPECT_EQ(request->formValue("password"), std::optional<std::string>("e9a5b934db6905019371cfe0d9a9ede8"));
  EXPECT_EQ(request->queryValue("token"), std::nullopt);
  EXPECT_EQ(driver_.progressText(), std::nullopt);
}

TEST_F(LoginViewControllerTest, StoresTheSessionFromTheReply) {
  auto& session = SessionStore::shared();
  // Seeds two session keys that the login must leave alone.
  session.setMobile(kit::Json("kept"));
  session.setMoney(kit::Json("12.00"));
  logInAnswered(user());

  EXPECT_EQ(session.token(), kit::Json("tk-1"));
  // The reply gives the id as the number 7, yet the session keeps the text "7". The fields checked
  // further down keep the type they came with.
  EXPECT_EQ(session.userId(), kit::Json("7"));
  EXPECT_EQ(session.level(), kit::Json("3"));
  // Everything else as the reply gives it, text or number.
  EXPECT_EQ(session.serviceQQ(), kit::Json(10001));
  EXPECT_EQ(session.stockLevel(), kit::Json(2));
  EXPECT_EQ(session.firstOrder(), kit::Json(0));
  // The reply's "mobile" is stored as phone(), while the session's own mobile() is a separate key
  // that still holds "kept" at the end.
  EXPECT_EQ(session.phone(), kit::Json("13800000000"));
  EXPECT_EQ(session.idCardName(), kit::Json("林芷"));
  EXPECT_EQ(session.levelName(), kit::Json("金牌"));
  EXPECT_EQ(session.isPrepay(), kit::Json(1));
  EXPECT_EQ(session.uuId(), kit::Json("u-7"));
  EXPECT_EQ(session.audit(), kit::Json(2));
  // Keys the login does not carry stay as they were.
  EXPECT_EQ(session.mobile(), kit::Json("kept"));
  EXPECT_EQ(session.money(), kit::Json("12.00"));
}

// A key left out and a key set to null must both clear the old value; otherwise one user's data
// would live on in the next user's session.
TEST_F(LoginViewControllerTest, AKeyMissingFromTheReplyRemovesItsSessionKey) {
  auto& session = SessionStore::shared();
  session.setWechatId(kit::Json("old"));
  session.setUuId(kit::Json("old"));
  kit::Json reply = user();
  reply["result"].erase("wechat_id");
  reply["result"]["uuid"] = nullptr;
  logInAnswered(reply);
  EXPECT_EQ(session.wechatId(), std::nullopt);
  EXPECT_EQ(session.uuId(), std::nullopt);
}

TEST_F(LoginViewControllerTest, UserIdAndLevelAreKeptAsDecimalTextsAndGiveTheAliasAndTags) {
  struct Case {
    kit::Json id;
    kit::Json level;
    const char* userId;
    const char* levelText;
  };
  // The rounds give the id and the level as number and as text in different pairings. For example,
  // id 12 and level 2 must give the alias "12" and the tags "user" and "level2".
  for (const Case& entry : {Case{7, "3", "7", "3"}, Case{"7", 3, "7", "3"}, Case{12, 2, "12", "2"}}) {
    // Empties the recorded calls, so the single entry expected below belongs to this round.
    sdk::PushClient::shared().reset();
    server_.clearRequests();
    // With pay_prepay at 0 the welcome stack stays in place, so popping one screen leads back to
    // the login form. A paid user would get a new root with no login screen beneath it.
    logInAnswered(user({{"id", entry.id}, {"level", entry.level}, {"pay_prepay", 0}}));
    auto& session = SessionStore::shared();
    EXPECT_EQ(session.userId(), kit::Json(entry.userId));
    EXPECT_EQ(session.level(), kit::Json(entry.levelText));
    const auto& pushed = sdk::PushClient::shared().tagsAndAliases();
    ASSERT_EQ(pushed.size(), 1u);
    EXPECT_EQ(pushed[0].tags, (std::set<std::string>{"user", std::string("level") + entry.levelText}));
    EXPECT_EQ(pushed[0].alias, entry.userId);
    // Back to the login screen for the next case.
    driver_.shownNavigationController()->popViewControllerAnimated(false);
    driver_.pump();
    auto screen = driver_.topScreenAs<LoginViewController>();
    ASSERT_NE(screen, nullptr);
    screen->phoneTextField()->setText("");
    screen->passwrodTextField()->setText("");
  }
}

TEST_F(LoginViewControllerTest, UnpaidFirstOrderPushesTheFirstOrderScreenOverTheWelcomeStack) {
  // Zero as a number, zero as text and no value at all count as unpaid. The null in this list is a
  // marker: the key is erased from the reply below, so the server sends none.
  for (const kit::Json& payPrepay : {kit::Json(0), kit::Json("0"), kit::Json(nullptr)}) {
    kit::Json reply = user({{"pay_prepay", payPrepay}});
    if (payPrepay.is_null()) reply["result"].erase("pay_prepay");
    logInAnswered(reply);
    auto stack = driver_.navigationStack();
    ASSERT_EQ(stack.size(), 3u) << payPrepay.dump();
    EXPECT_NE(std::dynamic_pointer_cast<LoadingViewController>(stack[0]), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<LoginViewController>(stack[1]), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<FirstGoodsViewController>(stack[2]), nullptr);
    driver_.shownNavigationController()->popViewControllerAnimated(false);
    driver_.pump();
    server_.clearRequests();
    auto screen = driver_.topScreenAs<LoginViewController>();
    screen->phoneTextField()->setText("");
    screen->passwrodTextField()->setText("");
  }
}

TEST_F(LoginViewControllerTest, PaidFirstOrderMakesANewTabBarTheWindowsRoot) {
  for (const kit::Json& payPrepay : {kit::Json(1), kit::Json("2")}) {
    // The round before has replaced the window's root with a tab bar, so each round starts again
    // from a new welcome stack.
    showWelcome();
    ASSERT_TRUE(driver_.tap("登录"));
    server_.clearRequests();
    logInAnswered(user({{"pay_prepay", payPrepay}}));
    EXPECT_NE(std::dynamic_pointer_cast<TabbarController>(driver_.rootScreen()), nullptr) << payPrepay.dump();
    EXPECT_EQ(delegate_->window()->rootViewController(), driver_.rootScreen());
  }
}

TEST_F(LoginViewControllerTest, RefusalShowsTheServersMessageAndLeavesTheSession) {
  SessionStore::shared().setToken(kit::Json("before"));
  logInAnswered({{"done", false}, {"error", {{"message", "密码错误"}}}});
  EXPECT_EQ(lastMessage(), std::optional<std::string>("密码错误"));
  EXPECT_EQ(SessionStore::shared().token(), kit::Json("before"));
  EXPECT_NE(driver_.topScreenAs<LoginViewController>(), nullptr);
  // A refused login must not register tags or an alias for push messages either.
  EXPECT_TRUE(sdk::PushClient::shared().tagsAndAliases().empty());
}

TEST_F(LoginViewControllerTest, AReplyWithoutAUserRecordIsTakenAsARefusal) {
  SessionStore::shared().setToken(kit::Json("before"));
  // In these replies done is true but the result is a text, a list or null instead of an object.
  // The seeded token must survive and the login screen must stay.
  for (const kit::Json& result : {kit::Json("ok"), kit::Json::array({1, 2}), kit::Json(nullptr)}) {
    server_.clearRequests();
    logInAnswered({{"done", true}, {"result", result}});
    EXPECT_EQ(SessionStore::shared().token(), kit::Json("before")) << result.dump();
    EXPECT_NE(driver_.topScreenAs<LoginViewController>(), nullptr);
    auto screen = driver_.topScreenAs<LoginViewController>();
    screen->phoneTextField()->setText("");
    screen->passwrodTextField()->setText("");
  }
}

TEST_F(LoginViewControllerTest, NetworkFailureSaysSoAndHidesTheProgress) {
  auto screen = driver_.topScreenAs<LoginViewController>();
  // The body is a complete, accepted login; status 500 alone must make it count as a failure.
  replyJson("login", user(), 500);
  logIn("13800000000", "abc123");
  waitForReplies();
  EXPECT_EQ(lastMessage(), std::optional<std::string>("网络出错了"));
  EXPECT_EQ(driver_.progressText(), std::nullopt);
  EXPECT_EQ(driver_.topScreen(), screen);
}

TEST_F(LoginViewControllerTest, ForgotPasswordOpensRecoveryOnTheSameStack) {
  ASSERT_TRUE(driver_.tap("忘记密码？"));
  EXPECT_NE(driver_.topScreenAs<FindPasswordViewController>(), nullptr);
  // Welcome, login and recovery: the new screen is pushed on top, so going back returns to the
  // login form.
  EXPECT_EQ(driver_.navigationStack().size(), 3u);
}

}  // namespace
}  // namespace lz::test
