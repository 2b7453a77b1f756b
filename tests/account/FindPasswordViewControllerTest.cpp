/*
 * Covers the first step of password recovery: asking for a code, sitting out the countdown and
 * moving on once the typed code matches. The fixture reaches the screen by tapping through from
 * the welcome screen. receiveCode scripts a reply, requests a code and waits until it is handled;
 * next fills both fields and taps onward. The screen keeps the received code and judges the typed
 * one against it, so most tests call receiveCode before next.
 */
#include "account/EntryScreenTest.h"
#include "account/FindPasswordStep2ViewController.h"
#include "account/FindPasswordViewController.h"

namespace lz::test {
namespace {

constexpr const char* kPhone = "13800000000";

class FindPasswordViewControllerTest : public EntryScreenTest {
 protected:
  void SetUp() override {
    EntryScreenTest::SetUp();
    showWelcome();
    ASSERT_TRUE(driver_.tap("忘记密码"));
    screen_ = driver_.topScreenAs<FindPasswordViewController>();
    ASSERT_NE(screen_, nullptr);
  }

  void receiveCode(const kit::Json& result) {
    replyJson("sendBackCode", {{"done", true}, {"result", result}});
    fill(screen_->phoneTextField(), kPhone);
    // Requests are counted over the whole test, so the wait is for one more than before. A fixed 1
    // would already be met by an earlier round.
    const auto before = server_.requestCount();
    ASSERT_TRUE(driver_.tap(screen_->messageButton()));
    waitForReplies(before + 1);
  }

  // When the code is accepted, step two is on top afterwards, so a caller that loops has to go
  // back before calling this again.
  void next(const std::string& phone, const std::string& code) {
    fill(screen_->phoneTextField(), phone);
    fill(screen_->verifyTextField(), code);
    ASSERT_TRUE(driver_.tap("下一步"));
  }

  std::shared_ptr<FindPasswordViewController> screen_;
};

TEST_F(FindPasswordViewControllerTest, SendsTheNumberInTheQueryOfAnEmptyPost) {
  SessionStore::shared().setToken(kit::Json("tk"));
  // Holding the reply keeps the request under way, so the progress text and the moved focus can be
  // seen before the answer arrives.
  server_.hold();
  replyJson("sendBackCode", {{"done", true}, {"result", "0123"}});
  // Eleven characters are enough; they need not all be digits. The plus also tests the escaping,
  // since a bare + in a query is commonly read as a space.
  fill(screen_->phoneTextField(), "1380000000+");
  ASSERT_TRUE(driver_.tap(screen_->messageButton()));
  ASSERT_TRUE(server_.waitForRequests(1));
  EXPECT_EQ(driver_.progressText(), std::optional<std::string>("发送中..."));
  EXPECT_TRUE(screen_->verifyTextField()->isFirstResponder());
  server_.releaseAll();
  waitForReplies();
  auto request = requestsTo("sendBackCode").at(0);
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.queryValue("mobile"), std::optional<std::string>("1380000000+"));
  // A token was set at the start of the test, yet this request goes out without one.
  EXPECT_EQ(request.queryValue("token"), std::nullopt);
  EXPECT_TRUE(request.form.empty());
  EXPECT_EQ(screen_->verifyCode(), std::optional<std::string>("0123"));
}

TEST_F(FindPasswordViewControllerTest, TheNumberNeedsElevenCharactersBothTimes) {
  // Ten and twelve characters, one on either side of the eleven required. The same rule answers
  // with a passing message when a code is requested and with an alert when moving on.
  for (const char* phone : {"1380000000", "138000000000"}) {
    fill(screen_->phoneTextField(), phone);
    ASSERT_TRUE(driver_.tap(screen_->messageButton()));
    EXPECT_EQ(lastMessage(), std::optional<std::string>("请输入正确的手机号")) << phone;
    next(phone, "1234");
    EXPECT_EQ(alertMessage(), std::optional<std::string>("手机号码不正确")) << phone;
    driver_.pressAlertButton("OK");
  }
  EXPECT_EQ(server_.requestCount(), 0u);
}

TEST_F(FindPasswordViewControllerTest, RefusalAndNetworkFailureAreMessages) {
  replyJson("sendBackCode", {{"done", false}, {"error", {{"message", "该手机号未注册"}}}});
  fill(screen_->phoneTextField(), kPhone);
  ASSERT_TRUE(driver_.tap(screen_->messageButton()));
  waitForReplies();
  EXPECT_EQ(lastMessage(), std::optional<std::string>("该手机号未注册"));
  EXPECT_EQ(driver_.alert(), nullptr);

  // The body reports success, but the status 500 decides the outcome.
  replyJson("sendBackCode", {{"done", true}, {"result", "1"}}, 500);
  ASSERT_TRUE(driver_.tap(screen_->messageButton()));
  waitForReplies(2);
  EXPECT_EQ(lastMessage(), std::optional<std::string>("网络出错了！"));
  EXPECT_EQ(driver_.progressText(), std::nullopt);
  // Two seconds would have changed the title if the failed request had started the countdown.
  driver_.advance(2);
  EXPECT_EQ(screen_->messageButton()->currentTitle(), "发送验证码");
  EXPECT_TRUE(screen_->messageButton()->isUserInteractionEnabled());
}

TEST_F(FindPasswordViewControllerTest, CountdownFreesTheButtonOnTheSixtyFirstTick) {
  receiveCode("4321");
  const auto& button = screen_->messageButton();
  driver_.advance(1);
  EXPECT_EQ(button->currentTitle(), "59秒后再次获取");
  EXPECT_FALSE(button->isUserInteractionEnabled());
  // 1 + 59 = 60 ticks bring the title to 0; the button takes taps again one tick later.
  driver_.advance(59);
  EXPECT_EQ(button->currentTitle(), "0秒后再次获取");
  driver_.advance(1);
  EXPECT_EQ(button->currentTitle(), "再次获取验证码");
  EXPECT_EQ(button->backgroundColor(), kit::Color::rgb(56, 200, 232));
  EXPECT_TRUE(button->isUserInteractionEnabled());
}

TEST_F(FindPasswordViewControllerTest, TheCodeIsComparedExactlyWithTheTextTheServerSent) {
  struct Case {
    kit::Json sent;
    const char* typed;
    bool accepted;
  };
  // Codes are compared as text: the number 1234 matches the typed 1234, but 123 does not match
  // 0123. A trailing space is kept and spoils the match, while spaces alone count as no entry and
  // get an alert of their own.
  const Case cases[] = {
      {"0123", "0123", true},   // leading zeros are part of the code
      {"0123", "123", false},   {1234, "1234", true},     {"1234", "1234", true},
      {"ab12", "AB12", false},  // case counts
      {"4321", "4321 ", false}, {"4321", "   ", false},
  };
  for (const auto& entry : cases) {
    // Asking again in each round works because the clock stands still: after one tick the button
    // would take no taps until the countdown ends.
    receiveCode(entry.sent);
    next(kPhone, entry.typed);
    if (entry.accepted) {
      auto step2 = driver_.topScreenAs<FindPasswordStep2ViewController>();
      ASSERT_NE(step2, nullptr) << entry.sent.dump() << " typed '" << entry.typed << "'";
      EXPECT_EQ(step2->verifyCode(), entry.typed);
      // The next round fills the fields of step one, so that screen has to be on top again.
      ASSERT_TRUE(driver_.tapBack());
    } else {
      const char* expected = std::string(entry.typed) == "   " ? "请输入验证码" : "验证码错误";
      EXPECT_EQ(alertMessage(), std::optional<std::string>(expected)) << entry.sent.dump() << " typed " << entry.typed;
      driver_.pressAlertButton("OK");
    }
  }
}

TEST_F(FindPasswordViewControllerTest, WithoutAReceivedCodeNothingMatches) {
  next(kPhone, "1234");
  EXPECT_EQ(alertMessage(), std::optional<std::string>("验证码错误"));
  driver_.pressAlertButton("OK");
  // Null, an array and false are neither text nor number, so nothing typed can match them. The
  // typed texts are ways such values might be printed, 0 for false or [1] for the array, so a
  // comparison of printed forms would fail here.
  for (const kit::Json& sent : {kit::Json(nullptr), kit::Json::array({1}), kit::Json(false)}) {
    receiveCode(sent);
    for (const char* typed : {"0", "(null)", "[1]"}) {
      next(kPhone, typed);
      EXPECT_EQ(alertMessage(), std::optional<std::string>("验证码错误")) << sent.dump() << " typed " << typed;
      driver_.pressAlertButton("OK");
    }
  }
}

TEST_F(FindPasswordViewControllerTest, StepTwoGetsTheNumberStandingInTheFieldAtTheTap) {
  receiveCode("5678");
  // receiveCode asked with 13800000000 in the field, and next replaces it, so the two numbers can
  // be told apart in step two.
  next("13911112222", "5678");
  auto step2 = driver_.topScreenAs<FindPasswordStep2ViewController>();
  ASSERT_NE(step2, nullptr);
  EXPECT_EQ(step2->phone(), "13911112222");
  EXPECT_EQ(step2->verifyCode(), "5678");
  // Back on step 1, the code and the countdown are as they were.
  ASSERT_TRUE(driver_.tapBack());
  EXPECT_EQ(screen_->verifyCode(), std::optional<std::string>("5678"));
}

}  // namespace
}  // namespace lz::test
