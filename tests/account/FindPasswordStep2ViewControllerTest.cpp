/*
 * Covers the last step of password recovery, where a new password is typed twice and sent with the
 * phone number and code of the step before. The fixture builds the stack of welcome, login and
 * this screen by hand, and sets the number and code itself because the screen is given them from
 * outside. A pair that breaks the rules ends in an alert with nothing sent. An accepted pair goes
 * out as a backPassword request, whose reply decides whether the stack returns to the welcome
 * screen.
 */
#include "account/EntryScreenTest.h"
#include "account/FindPasswordStep2ViewController.h"
#include "account/LoginViewController.h"
#include "kit/ui/GestureRecognizer.h"

namespace lz::test {
namespace {

class FindPasswordStep2ViewControllerTest : public EntryScreenTest {
 protected:
  // Recovery begun from the login screen pushed by the welcome screen.
  void SetUp() override {
    // The base set-up points the shared client at this test's own path prefix, so it runs before
    // any screen is shown.
    EntryScreenTest::SetUp();
    showWelcome();
    auto navigation = driver_.shownNavigationController();
    navigation->pushViewController(std::make_shared<LoginViewController>(), false);
    screen_ = std::make_shared<FindPasswordStep2ViewController>();
    screen_->setPhone("13800000000");
    screen_->setVerifyCode("0123");
    navigation->pushViewController(screen_, true);
    driver_.pump();
  }

  // fill empties each field first, so the values of one case do not pile up on those of the last.
  // A fatal assertion in here ends only this helper, not the calling test.
  void submit(const std::string& password, const std::string& confirmation) {
    fill(screen_->passwrodTextField(), password);
    fill(screen_->confirmPasswrodTextField(), confirmation);
    ASSERT_TRUE(driver_.tap("完成"));
  }

  std::shared_ptr<FindPasswordStep2ViewController> screen_;
};

TEST_F(FindPasswordStep2ViewControllerTest, ThePasswordNeedsSixToSixteenLettersAndDigits) {
  struct Case {
    const char* password;
    const char* confirmation;
    const char* message;
  };
  const char* classes = "密码由6-16位两种不相同字符组成";
  // The first two lack a digit or a letter, the next three hold a character that is neither, and
  // the lengths 5 and 17 lie just outside the range. The pair abc and nothing gets the rule's
  // message, so the password is checked before the two are compared.
  for (const Case& entry : {Case{"abcdef", "abcdef", classes}, Case{"123456", "123456", classes},
                            Case{"abc12!", "abc12!", classes}, Case{"abc 12", "abc 12", classes},
                            Case{"abc12密", "abc12密", classes}, Case{"abc12", "abc12", classes},
                            Case{"abcdefgh12345678x", "abcdefgh12345678x", classes}, Case{"abc", "", classes},
                            Case{"abc123", "", "两次密码不一致"}, Case{"abc123", "abc124", "两次密码不一致"},
                            Case{"abc123", "ABC123", "两次密码不一致"}}) {
    submit(entry.password, entry.confirmation);
    auto alert = driver_.alert();
    ASSERT_NE(alert, nullptr) << entry.password;
    EXPECT_EQ(alert->title(), std::optional<std::string>(""));
    EXPECT_EQ(alert->message(), std::optional<std::string>(entry.message)) << entry.password << " / " << entry.confirmation;
    driver_.pressAlertButton("OK");
  }
  EXPECT_EQ(server_.requestCount(), 0u);
}

TEST_F(FindPasswordStep2ViewControllerTest, ResetSendsBothPasswordsAsTypedAndReturnsToTheFirstScreen) {
  replyJson("backPassword", {{"done", true}});
  submit("abc123XYZ", "abc123XYZ");
  EXPECT_EQ(driver_.progressText(), std::nullopt);
  waitForReplies();
  auto request = requestsTo("backPassword").at(0);
  EXPECT_EQ(request.method, "POST");
  EXPECT_TRUE(request.query.empty());
  EXPECT_EQ(request.form, (TestServer::Pairs{{"mobile", "13800000000"},
                                             {"mobile_code", "0123"},
                                             {"password", "abc123XYZ"},
                                             {"confirm_password", "abc123XYZ"}}));
  EXPECT_EQ(lastMessage(), std::optional<std::string>("密码找回成功，请重新登录"));
  auto stack = driver_.navigationStack();
  // Three screens shrink to one: the login screen is popped along with this one.
  ASSERT_EQ(stack.size(), 1u);
  EXPECT_NE(std::dynamic_pointer_cast<LoadingViewController>(stack[0]), nullptr);
}

TEST_F(FindPasswordStep2ViewControllerTest, RefusalIsTheServersMessageAndFailureIsToldToo) {
  replyJson("backPassword", {{"done", false}, {"error", {{"message", "验证码错误"}}}});
  submit("abc123", "abc123");
  waitForReplies();
  EXPECT_EQ(lastMessage(), std::optional<std::string>("验证码错误"));
  EXPECT_EQ(driver_.topScreen(), screen_);

  replyJson("backPassword", {{"done", true}}, 500);
  // The fields still hold the refused pair, so a second tap sends it again. The wait below is for
  // 2 because requests are counted over the whole test.
  ASSERT_TRUE(driver_.tap("完成"));
  waitForReplies(2);
  EXPECT_EQ(lastMessage(), std::optional<std::string>("网络出错了！"));
  EXPECT_EQ(driver_.topScreen(), screen_);
}

TEST_F(FindPasswordStep2ViewControllerTest, IsLeftOnlyByItsButtons) {
  EXPECT_EQ(screen_->title(), "找回密码");
  EXPECT_FALSE(driver_.swipeBack());
  EXPECT_EQ(driver_.topScreen(), screen_);
  ASSERT_TRUE(driver_.tapBack());
  EXPECT_NE(driver_.topScreenAs<LoginViewController>(), nullptr);
}

}  // namespace
}  // namespace lz::test
