#include "PaymentScreenTest.h"
#include "app/records/SessionStore.h"
#include "payment/UpdatePayPasswordViewController.h"

#include <string>

namespace lz::test {
namespace {

const kit::Color kCodeReady = kit::Color::rgb(41, 151, 236);
const kit::Color kCodeWaiting = kit::Color::rgb(195, 195, 195);
const kit::Color kCodeAgain = kit::Color::rgb(56, 200, 232);

class PayPasswordTest : public PaymentScreenTest {
 protected:
  void SetUp() override {
    PaymentScreenTest::SetUp();
    SessionStore::shared().setPhone(kit::Json("13800000000"));
  }
  std::shared_ptr<UpdatePayPasswordViewController> openScreen() { return open<UpdatePayPasswordViewController>(); }
  void sendCode(const std::shared_ptr<UpdatePayPasswordViewController>& screen) {
    driver_.tap(screen->messageButton());
    settle();
  }
  void replyCodeSent() { reply("POST", "sendPayPasswordCode", {{"done", true}, {"result", "4821"}}); }
};

TEST_F(PayPasswordTest, TheCodeGoesToTheSessionsPhoneAndTheButtonCountsDown) {
  auto screen = openScreen();
  EXPECT_EQ(screen->title(), "修改支付密码");
  EXPECT_TRUE(driver_.isShown("请输入手机号13800000000收到的验证码"));
  replyCodeSent();
  EXPECT_EQ(progressWhile([&] { driver_.tap(screen->messageButton()); }), "发送中...");
  auto sent = requestsTo("sendPayPasswordCode");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sorted(sent[0].form), (TestServer::Pairs{{"mobile", "13800000000"}, {"token", kToken}}));
  EXPECT_TRUE(screen->verifyTextField()->isFirstResponder());

  auto button = screen->messageButton();
  EXPECT_EQ(button->currentTitle(), "发送验证码");
  EXPECT_EQ(button->backgroundColor(), kCodeReady);
  EXPECT_TRUE(button->isUserInteractionEnabled()) << "until the first tick";
  driver_.advance(1);
  EXPECT_EQ(button->currentTitle(), "59秒后再次获取");
  EXPECT_EQ(button->backgroundColor(), kCodeWaiting);
  EXPECT_FALSE(button->isUserInteractionEnabled());
  driver_.advance(59);
  EXPECT_EQ(button->currentTitle(), "0秒后再次获取");
  EXPECT_FALSE(button->isUserInteractionEnabled());
  driver_.advance(1);
  EXPECT_EQ(button->currentTitle(), "再次获取验证码");
  EXPECT_EQ(button->backgroundColor(), kCodeAgain);
  EXPECT_TRUE(button->isUserInteractionEnabled());
  driver_.advance(5);
  EXPECT_EQ(button->currentTitle(), "再次获取验证码") << "the countdown ended";
}

TEST_F(PayPasswordTest, ASecondSendRestartsTheOneCountdownAndNoneGoesWhileOneRuns) {
  auto screen = openScreen();
  replyHeld("POST", "sendPayPasswordCode", {{"done", true}, {"result", "4821"}});
  tapTwiceWhileTheReplyIsHeld(
      "sendPayPasswordCode", [&] { driver_.tap(screen->messageButton()); },
      [&] {
        EXPECT_FALSE(screen->messageButton()->isUserInteractionEnabled()) << "no touch while the send runs";
        driver_.tap(screen->messageButton());
      });
  releaseHeldAndSettle();
  EXPECT_EQ(requestsTo("sendPayPasswordCode").size(), 1u);
  EXPECT_TRUE(screen->messageButton()->isUserInteractionEnabled());
  replyCodeSent();

  driver_.advance(0.5);
  sendCode(screen);  // before the first tick
  EXPECT_EQ(requestsTo("sendPayPasswordCode").size(), 2u);
  driver_.advance(1);
  EXPECT_EQ(screen->messageButton()->currentTitle(), "59秒后再次获取");
  driver_.advance(1);
  EXPECT_EQ(screen->messageButton()->currentTitle(), "58秒后再次获取") << "one second a step, not two";
  driver_.advance(59);
  EXPECT_EQ(screen->messageButton()->currentTitle(), "再次获取验证码");
}

TEST_F(PayPasswordTest, AScreenLeftWhileCountingDownIsFreedWhenTheCountdownEnds) {
  std::weak_ptr<UpdatePayPasswordViewController> watched;
  {
    auto screen = openScreen();
    watched = screen;
    replyCodeSent();
    sendCode(screen);
    driver_.tapBack();
  }
  driver_.advance(5);
  EXPECT_FALSE(watched.expired()) << "the running countdown holds it";
  driver_.advance(60);
  EXPECT_TRUE(watched.expired());
}

TEST_F(PayPasswordTest, RefusedAndFailedSendsLeaveTheButtonAsItWas) {
  auto screen = openScreen();
  reply("POST", "sendPayPasswordCode", {{"done", false}, {"error", {{"message", "发送太频繁"}}}});
  sendCode(screen);
  EXPECT_EQ(lastMessage(), "发送太频繁");
  reply("POST", "sendPayPasswordCode", TestServer::Reply{500, "application/json", "{}", 0});
  sendCode(screen);
  EXPECT_EQ(lastMessage(), "网络出错了！");
  EXPECT_TRUE(screen->messageButton()->isUserInteractionEnabled());
  driver_.advance(2);
  EXPECT_EQ(screen->messageButton()->currentTitle(), "发送验证码");

  SessionStore::shared().setPhone(std::nullopt);
  server_.clearRequests();
  sendCode(screen);
  EXPECT_EQ(lastMessage(), "账号异常，请重新登录！");
  EXPECT_TRUE(requestsTo("sendPayPasswordCode").empty());
}

TEST_F(PayPasswordTest, CompletingChecksCodeThenPasswordAndSendsThemAsTyped) {
  struct Case {
    const char* code;
    const char* password;
    const char* message;  // nothing: sent
  };
  const Case cases[] = {
      {"", "", "请输入验证码"}, {"  ", "123456", "请输入验证码"}, {"4821", "", "请输入支付密码"}, {"4821", "123", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.code) + "/" + c.password);
    server_.clearRequests();
    auto screen = openScreen();
    reply("POST", "user/payPassword", {{"done", false}, {"error", {{"message", "验证码错误"}}}});
    if (*c.code) driver_.type(screen->verifyTextField(), c.code);
    if (*c.password) driver_.type(screen->codePasswordView()->tf(), c.password);
    driver_.tap("完成");
    settle();
    auto sent = requestsTo("user/payPassword");
    if (c.message) {
      EXPECT_EQ(lastMessage(), c.message);
      EXPECT_TRUE(sent.empty());
    } else {
      ASSERT_EQ(sent.size(), 1u);
      EXPECT_EQ(sorted(sent[0].form), (TestServer::Pairs{{"mobile_code", c.code}, {"pay_password", c.password},
                                                         {"token", kToken}}));
      EXPECT_EQ(lastMessage(), "验证码错误");
      EXPECT_EQ(driver_.topScreen(), screen);
    }
    driver_.advance(5);
    driver_.show(nullptr);
  }
}

TEST_F(PayPasswordTest, SixDigitsLeaveTheKeyboardUpAndOneConfirmSendsOnce) {
  auto screen = openScreen();
  driver_.type(screen->verifyTextField(), "4821");
  driver_.type(screen->codePasswordView()->tf(), "1234567");
  EXPECT_EQ(screen->codePasswordView()->password(), "123456");
  EXPECT_TRUE(driver_.isKeyboardVisible());

  replyHeld("POST", "user/payPassword", {{"done", true}});
  tapTwiceWhileTheReplyIsHeld(
      "user/payPassword",
      [&] {
        driver_.tap("完成");
        EXPECT_EQ(driver_.progressText(), "修改中...");
      },
      [&] { driver_.tap("完成"); });
  releaseHeldAndSettle();
  EXPECT_EQ(requestsTo("user/payPassword").size(), 1u);
  EXPECT_EQ(lastMessage(), "修改成功");
  EXPECT_EQ(driver_.navigationStack().size(), 1u);
}

}  // namespace
}  // namespace lz::test
