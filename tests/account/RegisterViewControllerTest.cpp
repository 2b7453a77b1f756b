/*
 * Exercises the first registration step, from the SMS code to the invitation check. A code must be
 * received before the form can pass, because the typed code is compared with the one the screen
 * kept from the reply. The next button then checks the fields in a fixed order and asks the server
 * about the invitation, whose level decides between the VIP step and the personal data. The
 * countdown tests move a simulated clock with advance(), and the last tests cover the scanner and
 * the layout.
 */
#include "account/EntryScreenTest.h"
#include "account/RegisterStep2ViewController.h"
#include "account/RegisterViewController.h"
#include "account/VipRegisterViewController.h"
#include "app/ScanViewController.h"
#include "kit/foundation/Timer.h"

namespace lz::test {
namespace {

constexpr const char* kPhone = "13800000000";

class RegisterViewControllerTest : public EntryScreenTest {
 protected:
  void SetUp() override {
    EntryScreenTest::SetUp();
    showWelcome();
    // Reached by the real link, so the stack holds the welcome screen and this one. Later checks
    // count on that: one screen after going back, three after going on.
    ASSERT_TRUE(driver_.tap("新人？点击注册"));
    screen_ = driver_.topScreenAs<RegisterViewController>();
    ASSERT_NE(screen_, nullptr);
  }

  // Asks for an SMS code that the server answers with `result`.
  void receiveCode(const kit::Json& result) {
    replyJson("sendRegCode", {{"done", true}, {"result", result}});
    fill(screen_->phoneTextField(), kPhone);
    // waitForReplies() counts over the whole test, so the target is the number of requests so far
    // plus one. A fixed number would break once a test asks for a second code.
    const auto before = server_.requestCount();
    ASSERT_TRUE(driver_.tap(screen_->messageButton()));
    waitForReplies(before + 1);
  }

  // With the code "ab12cd" received, these defaults pass every check, the typed code differing
  // just in case. A test therefore changes the one field it is about.
  struct Form {
    std::string phone = kPhone;
    std::string code = "AB12CD";
    std::string password = "abc123";
    std::string payPassword = "123456";
    std::string inviteCode = "INV-1";
  };

  void fillForm(const Form& form) {
    fill(screen_->phoneTextField(), form.phone);
    fill(screen_->verifyTextField(), form.code);
    fill(screen_->passwordTextField(), form.password);
    fill(screen_->payPasswordTextField(), form.payPassword);
    fill(screen_->inviteCodeTextField(), form.inviteCode);
  }

  // Fills the form, taps "下一步" and answers the invitation check with `reply`.
  void checkInvitation(const Form& form, const kit::Json& reply, int status = 200) {
    // A matching code must have been received beforehand. Otherwise the code check stops the tap,
    // no request goes out and the wait below has nothing to wait for.
    replyJson("checkInviteCode", reply, status);
    fillForm(form);
    const auto before = server_.requestCount();
    ASSERT_TRUE(driver_.tap(screen_->nextButton()));
    waitForReplies(before + 1);
  }

  static kit::Json invitation(kit::Json level) {
    kit::Json result{{"level_name", "金牌"}, {"user_name", "张三"}};
    // A null level leaves the key out altogether, which is how a reply without a level is made.
    if (!level.is_null()) result["level"] = level;
    return {{"done", true}, {"result", result}};
  }

  std::shared_ptr<RegisterViewController> screen_;
};

// --- The SMS code -------------------------------------------------------------------------

TEST_F(RegisterViewControllerTest, SmsCodeNeedsElevenCharacters) {
  // Ten, twelve and no characters: one too few, one too many, and empty.
  for (const char* phone : {"1380000000", "138000000001", ""}) {
    fill(screen_->phoneTextField(), phone);
    ASSERT_TRUE(driver_.tap(screen_->messageButton()));
    EXPECT_EQ(lastMessage(), std::optional<std::string>("请输入正确的手机号")) << phone;
  }
  EXPECT_EQ(server_.requestCount(), 0u);
}

TEST_F(RegisterViewControllerTest, SmsCodeRequestCarriesThePhoneWithoutToken) {
  SessionStore::shared().setToken(kit::Json("tk"));
  server_.hold();
  replyJson("sendRegCode", {{"done", true}, {"result", "ab12cd"}});
  // Ten digits and a letter make eleven characters. The request goes out, so the check is on the
  // length and not on the digits.
  fill(screen_->phoneTextField(), "1380000000x");
  ASSERT_TRUE(driver_.tap(screen_->messageButton()));
  ASSERT_TRUE(server_.waitForRequests(1));
  EXPECT_EQ(driver_.progressText(), std::optional<std::string>("发送中..."));
  // The focus moves to the code field while the reply is still held back, so it does not depend on
  // the outcome.
  EXPECT_TRUE(screen_->verifyTextField()->isFirstResponder());
  server_.releaseAll();
  waitForReplies();
  auto request = requestsTo("sendRegCode").at(0);
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.formValue("mobile"), std::optional<std::string>("1380000000x"));
  EXPECT_EQ(request.queryValue("token"), std::nullopt);
  EXPECT_EQ(request.formValue("token"), std::nullopt);
  EXPECT_EQ(driver_.progressText(), std::nullopt);
  // The code is kept as the server sent it; case is ignored later, when it is compared.
  EXPECT_EQ(screen_->verifyCode(), kit::Json("ab12cd"));
}

TEST_F(RegisterViewControllerTest, CountdownRunsSixtyStepsAndFreesTheButtonOnTheSixtyFirst) {
  receiveCode("ab12cd");
  const auto& button = screen_->messageButton();
  // Until the first tick the button is as it was.
  EXPECT_EQ(button->currentTitle(), "发送验证码");
  EXPECT_EQ(button->backgroundColor(), kit::Color::rgb(41, 151, 236));
  EXPECT_TRUE(button->isUserInteractionEnabled());

  // After n seconds the title shows 60 - n: 59 after the first, 0 after the sixtieth. At 0 the
  // button is still locked, and the sixty-first tick frees it.
  driver_.advance(1);
  EXPECT_EQ(button->currentTitle(), "59秒后再次获取");
  EXPECT_EQ(button->backgroundColor(), kit::Color::rgb(195, 195, 195));
  EXPECT_FALSE(button->isUserInteractionEnabled());
  // While it counts, a tap on it sends nothing.
  driver_.tap(button);
  EXPECT_EQ(server_.requestCount(), 1u);

  driver_.advance(59);
  EXPECT_EQ(button->currentTitle(), "0秒后再次获取");
  EXPECT_FALSE(button->isUserInteractionEnabled());

  // The focus is taken away from the code field first, so the check below shows that the end of
  // the countdown brings it back.
  screen_->phoneTextField()->becomeFirstResponder();
  driver_.advance(1);
  EXPECT_EQ(button->currentTitle(), "再次获取验证码");
  // The freed button gets a lighter blue than the one it started with.
  EXPECT_EQ(button->backgroundColor(), kit::Color::rgb(56, 200, 232));
  EXPECT_TRUE(button->isUserInteractionEnabled());
  EXPECT_TRUE(screen_->verifyTextField()->isFirstResponder());

  // The countdown has stopped for good: ten more seconds change nothing.
  driver_.advance(10);
  EXPECT_EQ(button->currentTitle(), "再次获取验证码");
}

TEST_F(RegisterViewControllerTest, CountdownGoesOnAfterTheScreenIsLeftAndThenLetsItGo) {
  receiveCode("ab12cd");
  // The test must give up its own reference, or the screen could not expire. The button is held
  // separately so its title can still be read after the screen has left the stack.
  std::weak_ptr<RegisterViewController> left = screen_;
  auto button = screen_->messageButton();
  screen_.reset();
  ASSERT_TRUE(driver_.tapBack());
  EXPECT_EQ(driver_.navigationStack().size(), 1u);

  driver_.advance(60);
  // The running countdown keeps the screen alive after it is popped; the last tick, the
  // sixty-first, releases it.
  EXPECT_FALSE(left.expired());
  EXPECT_EQ(button->currentTitle(), "0秒后再次获取");
  driver_.advance(1);
  EXPECT_EQ(button->currentTitle(), "再次获取验证码");
  EXPECT_TRUE(left.expired());
}

TEST_F(RegisterViewControllerTest, SmsRefusalIsAnUntitledAlertAndStartsNoCountdown) {
  replyJson("sendRegCode", {{"done", false}, {"error", {{"message", "发送太频繁"}}}});
  fill(screen_->phoneTextField(), kPhone);
  ASSERT_TRUE(driver_.tap(screen_->messageButton()));
  waitForReplies();
  auto alert = driver_.alert();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->title(), std::nullopt);
  EXPECT_EQ(alert->message(), std::optional<std::string>("发送太频繁"));
  EXPECT_EQ(alert->buttonTitles(), std::vector<std::string>{"OK"});
  EXPECT_EQ(screen_->verifyCode(), std::nullopt);
  // Two seconds would bring two ticks if a countdown had started, and the title would have
  // changed.
  driver_.advance(2);
  EXPECT_EQ(screen_->messageButton()->currentTitle(), "发送验证码");
}

TEST_F(RegisterViewControllerTest, SmsNetworkFailureSaysSoWithAnExclamationMark) {
  // The body alone would count as success; the status 502 turns it into a failure. The message
  // ends in an exclamation mark, unlike that of the invitation check.
  replyJson("sendRegCode", {{"done", true}, {"result", "1"}}, 502);
  fill(screen_->phoneTextField(), kPhone);
  ASSERT_TRUE(driver_.tap(screen_->messageButton()));
  waitForReplies();
  EXPECT_EQ(lastMessage(), std::optional<std::string>("网络出错了！"));
  EXPECT_EQ(driver_.progressText(), std::nullopt);
  EXPECT_TRUE(screen_->messageButton()->isUserInteractionEnabled());
}

// --- The checks of "下一步" -------------------------------------------------------------

TEST_F(RegisterViewControllerTest, ChecksRunInOrderAndStopAtTheFirstFailure) {
  // Without a kept code each later case would stop at the code check and its own message would not
  // appear.
  receiveCode("ab12cd");
  struct Case {
    Form form;
    const char* message;
  };
  // Starts from the valid default form, so a row fails for the fields it changes and for nothing
  // else.
  auto with = [](auto change) {
    Form form;
    change(form);
    return form;
  };
  // Two rows carry two faults to pin the order: a long phone with an empty code reports the phone,
  // and a short password with a short payment password reports the password. The password's limits
  // are tried with 5 and 17 characters, just outside 6 to 16, and with letters alone, digits
  // alone, a symbol and a space. "AB12CD " fails because the typed code is not trimmed.
  const Case cases[] = {
      {with([](Form& f) { f.phone = "1380000000"; }), "请填写正确的手机号码"},
      {with([](Form& f) { f.phone = "138000000001"; f.code = ""; }), "请填写正确的手机号码"},
      {with([](Form& f) { f.code = "   "; }), "验证码错误"},
      {with([](Form& f) { f.code = "ab12ce"; }), "验证码错误"},
      {with([](Form& f) { f.code = "AB12CD "; }), "验证码错误"},
      {with([](Form& f) { f.password = "abcdef"; }), "密码由6-16位两种不相同字符组成"},
      {with([](Form& f) { f.password = "123456"; }), "密码由6-16位两种不相同字符组成"},
      {with([](Form& f) { f.password = "abc12!"; }), "密码由6-16位两种不相同字符组成"},
      {with([](Form& f) { f.password = "abc 12"; }), "密码由6-16位两种不相同字符组成"},
      {with([](Form& f) { f.password = "ab123"; }), "密码由6-16位两种不相同字符组成"},
      {with([](Form& f) { f.password = "abcdefgh12345678x"; }), "密码由6-16位两种不相同字符组成"},
      {with([](Form& f) { f.password = "abc12"; f.payPassword = "1"; }), "密码由6-16位两种不相同字符组成"},
      {with([](Form& f) { f.payPassword = "12345a"; }), "支付密码由6位数字组成"},
      {with([](Form& f) { f.payPassword = "12345"; }), "支付密码由6位数字组成"},
      {with([](Form& f) { f.payPassword = "1234567"; }), "支付密码由6位数字组成"},
      {with([](Form& f) { f.inviteCode = ""; }), "邀请码不能为空"},
      {with([](Form& f) { f.inviteCode = " \t "; }), "邀请码不能为空"},
  };
  for (const auto& entry : cases) {
    fillForm(entry.form);
    ASSERT_TRUE(driver_.tap(screen_->nextButton()));
    auto alert = driver_.alert();
    ASSERT_NE(alert, nullptr) << entry.message;
    EXPECT_EQ(alert->title(), std::optional<std::string>("提示"));
    EXPECT_EQ(alert->message(), std::optional<std::string>(entry.message))
        << entry.form.phone << " / " << entry.form.code << " / " << entry.form.password << " / "
        << entry.form.payPassword << " / " << entry.form.inviteCode;
    // Closed here so the next round reads an alert of its own.
    driver_.pressAlertButton("OK");
  }
  EXPECT_TRUE(requestsTo("checkInviteCode").empty());
}

TEST_F(RegisterViewControllerTest, TheKeptCodeIsComparedIgnoringCaseAndNumbersAsDecimalText) {
  struct Case {
    kit::Json kept;
    const char* typed;
  };
  // The number 4321 matches the typed text "4321", and "0042" keeps its leading zeros because it
  // is compared as text.
  for (const Case& entry : {Case{"ab12cd", "AB12CD"}, Case{"XY9", "xy9"}, Case{4321, "4321"}, Case{"0042", "0042"}}) {
    // The countdown has not ticked yet, so the button still accepts another tap, and the new code
    // replaces the kept one.
    receiveCode(entry.kept);
    Form form;
    form.code = entry.typed;
    checkInvitation(form, invitation(3));
    EXPECT_NE(driver_.topScreenAs<RegisterStep2ViewController>(), nullptr) << entry.kept.dump();
    driver_.pressAlertButton("OK");
    ASSERT_TRUE(driver_.tapBack());
  }
}

TEST_F(RegisterViewControllerTest, ACodeNeverReceivedMatchesNothing) {
  Form form;
  // A missing code must not be turned into some text, such as "(null)", that a user could then
  // type to pass.
  form.code = "(null)";
  fillForm(form);
  ASSERT_TRUE(driver_.tap(screen_->nextButton()));
  EXPECT_EQ(alertMessage(), std::optional<std::string>("验证码错误"));
  driver_.pressAlertButton("OK");

  // A successful reply that carries no code, or something that is no code, keeps none.
  for (const kit::Json& sent : {kit::Json(nullptr), kit::Json::object({{"code", "1"}}), kit::Json(true)}) {
    receiveCode(sent);
    // Includes the empty string and the object's own JSON text, so neither a code read as empty
    // nor a dumped value would slip through as a match.
    for (const char* typed : {"(null)", "", "1", "{\"code\":\"1\"}"}) {
      form.code = typed;
      fillForm(form);
      ASSERT_TRUE(driver_.tap(screen_->nextButton()));
      EXPECT_EQ(alertMessage(), std::optional<std::string>("验证码错误")) << sent.dump() << " typed " << typed;
      driver_.pressAlertButton("OK");
    }
  }
  EXPECT_TRUE(requestsTo("checkInviteCode").empty());
}

// Two codes received before the first tick: the second send restarts the one countdown rather
// than adding a second timer that would make it count twice as fast.
TEST_F(RegisterViewControllerTest, ASecondCodeRestartsTheOneCountdown) {
  receiveCode("1111");
  receiveCode("2222");
  const auto& button = screen_->messageButton();
  driver_.advance(30);
  // One countdown has made 30 of its 60 steps. Two timers would already have reached 0.
  EXPECT_EQ(button->currentTitle(), "30秒后再次获取");
  driver_.advance(30);
  EXPECT_EQ(button->currentTitle(), "0秒后再次获取");
  driver_.advance(1);
  EXPECT_EQ(button->currentTitle(), "再次获取验证码");
}

TEST_F(RegisterViewControllerTest, TheLatestCodeCounts) {
  receiveCode("1111");
  receiveCode("2222");
  Form form;
  form.code = "1111";
  fillForm(form);
  ASSERT_TRUE(driver_.tap(screen_->nextButton()));
  EXPECT_EQ(alertMessage(), std::optional<std::string>("验证码错误"));
}

// --- The invitation check ----------------------------------------------------------------

TEST_F(RegisterViewControllerTest, InvitationCheckTellsTheLevelAndHandsOnTheValuesAsTyped) {
  receiveCode("ab12cd");
  Form form;
  form.password = "Abc123xyz";
  // The surrounding spaces pass the blank check and must survive both into the request and into
  // the next screen.
  form.inviteCode = " INV-7 ";
  server_.hold();
  replyJson("checkInviteCode", invitation(3));
  fillForm(form);
  ASSERT_TRUE(driver_.tap(screen_->nextButton()));
  // The second request of the test; the first was the one for the SMS code.
  ASSERT_TRUE(server_.waitForRequests(2));
  EXPECT_EQ(driver_.progressText(), std::optional<std::string>("验证中..."));
  server_.releaseAll();
  waitForReplies(2);

  auto request = requestsTo("checkInviteCode").at(0);
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.formValue("invite_code"), std::optional<std::string>(" INV-7 "));
  EXPECT_EQ(request.queryValue("token"), std::nullopt);

  auto alert = driver_.alert();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->title(), std::nullopt);
  EXPECT_EQ(alert->message(), std::optional<std::string>("您注册的级别是：金牌，上级是：张三"));
  auto next = driver_.topScreenAs<RegisterStep2ViewController>();
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->phone(), kPhone);
  // The next screen gets the code as typed, not the lower-case one that was kept.
  EXPECT_EQ(next->verifyCode(), "AB12CD");
  EXPECT_EQ(next->password(), "Abc123xyz");
  EXPECT_EQ(next->payPassword(), "123456");
  EXPECT_EQ(next->inviteCode(), " INV-7 ");
  EXPECT_EQ(driver_.navigationStack().size(), 3u);
}

TEST_F(RegisterViewControllerTest, LevelFiveLeadsToTheVipStepAndAnyOtherToThePersonalData) {
  receiveCode("ab12cd");
  struct Case {
    kit::Json level;
    bool vip;
  };
  // The level is compared as a number: 5, "5" and 5.0 agree. "15" merely contains a 5, null leaves
  // the level out and "vip" is no number, so these go to the personal data.
  for (const Case& entry : {Case{5, true}, Case{"5", true}, Case{5.0, true}, Case{3, false}, Case{"15", false},
                            Case{nullptr, false}, Case{"vip", false}}) {
    checkInvitation(Form{}, invitation(entry.level));
    if (entry.vip) {
      auto vip = driver_.topScreenAs<VipRegisterViewController>();
      ASSERT_NE(vip, nullptr) << entry.level.dump();
      EXPECT_EQ(vip->inviteCode(), "INV-1");
    } else {
      EXPECT_NE(driver_.topScreenAs<RegisterStep2ViewController>(), nullptr) << entry.level.dump();
    }
    // The alert about the level lies over the next screen and has to be closed before going back
    // to the form for the next round.
    driver_.pressAlertButton("OK");
    ASSERT_TRUE(driver_.tapBack());
  }
}

TEST_F(RegisterViewControllerTest, RefusedOrShapelessInvitationStaysWithTheServersMessage) {
  receiveCode("ab12cd");
  checkInvitation(Form{}, {{"done", false}, {"error", {{"message", "邀请码无效"}}}});
  EXPECT_EQ(lastMessage(), std::optional<std::string>("邀请码无效"));
  EXPECT_EQ(driver_.topScreen(), screen_);

  // Even with done set, a result that is no object counts as a refusal, and the text comes from
  // error.message. The array holding a 5 shows that a level is not picked out of another shape.
  for (const kit::Json& result : {kit::Json("ok"), kit::Json::array({5}), kit::Json(nullptr)}) {
    checkInvitation(Form{}, {{"done", true}, {"result", result}, {"error", {{"message", "无此邀请码"}}}});
    EXPECT_EQ(lastMessage(), std::optional<std::string>("无此邀请码")) << result.dump();
    EXPECT_EQ(driver_.alert(), nullptr);
    EXPECT_EQ(driver_.topScreen(), screen_);
  }
}

TEST_F(RegisterViewControllerTest, InvitationNetworkFailureSaysSo) {
  receiveCode("ab12cd");
  // The invitation in the body is valid, so the status 500 alone must keep the user on this
  // screen.
  checkInvitation(Form{}, invitation(3), 500);
  EXPECT_EQ(lastMessage(), std::optional<std::string>("网络出错了"));
  EXPECT_EQ(driver_.progressText(), std::nullopt);
  EXPECT_EQ(driver_.topScreen(), screen_);
}

// --- Scanning the invitation code ---------------------------------------------------------

TEST_F(RegisterViewControllerTest, AScannedCodeReplacesTheTypedOne) {
  fill(screen_->inviteCodeTextField(), "typed");
  ASSERT_TRUE(driver_.tap(screen_->scanButton()));
  auto scanner = driver_.topScreenAs<ScanViewController>();
  ASSERT_NE(scanner, nullptr);
  EXPECT_EQ(scanner->tag(), std::nullopt);
  // The scanner reports to its delegate, which has to be this screen for the code to land in the
  // invitation field.
  EXPECT_EQ(scanner->delegate(), screen_);

  // Feeds a result in directly, standing in for a camera read. The scanner then closes and the
  // scanned text overwrites the typed one.
  scanner->readerScanResult("INV-SCAN");
  driver_.pump();
  EXPECT_EQ(driver_.topScreen(), screen_);
  EXPECT_EQ(screen_->inviteCodeTextField()->text(), "INV-SCAN");
}

TEST_F(RegisterViewControllerTest, ShowsItsFormUnderTheBar) {
  EXPECT_EQ(screen_->title(), "新用户注册");
  EXPECT_FALSE(driver_.shownNavigationController()->isNavigationBarHidden());
  EXPECT_EQ(screen_->view()->backgroundColor(), kit::Color::rgb(241, 241, 241));
  for (const char* placeholder : {"请输入手机号码", "请输入验证码", "请输入密码", "请输入6位数字支付密码", "请输入邀请码"}) {
    EXPECT_NE(driver_.find<kit::TextField>(placeholder), nullptr) << placeholder;
  }
  EXPECT_TRUE(screen_->payPasswordTextField()->isSecureTextEntry());
  EXPECT_EQ(screen_->messageButton()->frame().size, (kit::Size{120, 30}));
  // The screen is 375 wide, so the button's right edge lies at 365, a margin of 10.
  EXPECT_EQ(screen_->messageButton()->frame().maxX(), 375 - 10);
  // Tied to the bottom of the form box, so the button moves along if the box grows.
  EXPECT_EQ(screen_->nextButton()->frame().minY(), screen_->registerView()->frame().maxY() + 40);
  ASSERT_TRUE(driver_.tapBack());
  EXPECT_EQ(driver_.navigationStack().size(), 1u);
}

}  // namespace
}  // namespace lz::test
