/*
 * Drives the VIP registration screen, which combines values handed over through setters with a
 * name and WeChat ID typed by the user. The tests follow one submission from the local checks,
 * through the form sent to register, to the session values and the next screen chosen from the
 * reply. submit() scripts the reply, fills both fields and taps, but does not wait, so a test that
 * expects a request must call waitForReplies() before looking at results.
 */
#include "account/EntryScreenTest.h"
#include "account/VipRegisterViewController.h"
#include "goods/FirstGoodsViewController.h"
#include "shell/TabbarController.h"

#include <set>

namespace lz::test {
namespace {

class VipRegisterViewControllerTest : public EntryScreenTest {
 protected:
  // The base set-up runs first, since showOnWelcome() relies on it. The five values are set before
  // the screen is shown, as they have no field here to be typed into.
  void SetUp() override {
    EntryScreenTest::SetUp();
    auto screen = std::make_shared<VipRegisterViewController>();
    screen->setPhone("13900000000");
    screen->setVerifyCode("9876");
    screen->setPassword("pass99");
    screen->setPayPassword("112233");
    screen->setInviteCode("VIP-5");
    screen_ = showOnWelcome(screen);
  }

  void submit(const std::string& name, const std::string& wechat, const kit::Json& reply, int status = 200) {
    // Scripted before the tap, so the answer is ready when the request arrives.
    replyJson("register", reply, status);
    fill(screen_->realNameTextField(), name);
    fill(screen_->wechatTextField(), wechat);
    ASSERT_TRUE(driver_.tap("注 册"));
  }

  // The screen submit() fills in. A test that shows another one must assign it here, or the text
  // would go into the old screen's fields.
  std::shared_ptr<VipRegisterViewController> screen_;
};

TEST_F(VipRegisterViewControllerTest, MissingNameOrWechatIdIsAMessageAndSendsNothing) {
  struct Case {
    const char* name;
    const char* wechat;
    const char* message;
  };
  // The first case leaves both fields empty and expects the name message, so the name is checked
  // before the WeChat ID. Blanks and a tab count as empty.
  for (const Case& entry : {Case{"", "", "请输入姓名"}, Case{"  ", "wx", "请输入姓名"}, Case{"林芷", "", "请输入微信号"},
                            Case{"林芷", "\t", "请输入微信号"}}) {
    submit(entry.name, entry.wechat, {{"done", true}});
    EXPECT_EQ(lastMessage(), std::optional<std::string>(entry.message)) << entry.name << "/" << entry.wechat;
    EXPECT_EQ(driver_.alert(), nullptr);
    driver_.advance(3);  // the message fades
  }
  EXPECT_EQ(server_.requestCount(), 0u);
}

TEST_F(VipRegisterViewControllerTest, SendsAllThirteenKeysWithTheFiveItLeavesEmpty) {
  submit("林芷", "wx-vip", {{"done", false}, {"error", {{"message", "x"}}}});
  waitForReplies();
  auto request = requestsTo("register").at(0);
  // One password fills two keys: pass99 goes out as both password and confirm_password.
  const TestServer::Pairs expected{{"mobile", "13900000000"}, {"password", "pass99"},  {"confirm_password", "pass99"},
                                   {"pay_password", "112233"},  {"mobile_code", "9876"}, {"invite_code", "VIP-5"},
                                   {"wechat_id", "wx-vip"},     {"cid_name", "林芷"},    {"wechat_name", ""},
                                   {"sex", ""},                 {"cid", ""},             {"cid_address", ""},
                                   {"now_address", ""}};
  // Multisets ignore the order of the keys but still count duplicates, so a key sent twice fails.
  // The outer parentheses keep the macro from splitting its arguments at the template commas.
  EXPECT_EQ((std::multiset<std::pair<std::string, std::string>>(request.form.begin(), request.form.end())),
            (std::multiset<std::pair<std::string, std::string>>(expected.begin(), expected.end())));
  EXPECT_EQ(lastMessage(), std::optional<std::string>("x"));
}

TEST_F(VipRegisterViewControllerTest, HandlesTheReplyLikeThePersonalDataStep) {
  submit("林芷", "wx-vip",
         {{"done", true},
          {"result", {{"token", "vip-token"}, {"sex", "1"}, {"cid", "3301"}, {"wechat_name", "阿芷"}, {"level", "5"}}}});
  waitForReplies();
  // Without pay_prepay in the result, the user is told to complete a first order and lands on the
  // goods screen.
  EXPECT_EQ(alertMessage(), std::optional<std::string>("请完成第一笔订单"));
  EXPECT_NE(driver_.topScreenAs<FirstGoodsViewController>(), nullptr);
  auto& session = SessionStore::shared();
  EXPECT_EQ(session.token(), kit::Json("vip-token"));
  EXPECT_EQ(session.sex(), kit::Json("1"));
  EXPECT_EQ(session.idCard(), kit::Json("3301"));
  EXPECT_EQ(session.wechatName(), kit::Json("阿芷"));
  EXPECT_EQ(session.level(), kit::Json("5"));

  driver_.pressAlertButton("OK");
  screen_ = showOnWelcome(std::make_shared<VipRegisterViewController>());
  server_.clearRequests();
  // With pay_prepay set to 1 the tab bar becomes the root screen instead. The new screen was given
  // no phone or passwords, and the submission still goes through.
  submit("林芷", "wx-vip", {{"done", true}, {"result", {{"pay_prepay", 1}}}});
  waitForReplies();
  EXPECT_NE(std::dynamic_pointer_cast<TabbarController>(driver_.rootScreen()), nullptr);
}

TEST_F(VipRegisterViewControllerTest, NetworkFailureSaysSo) {
  // The body says done, but status 503 makes it a failure. The progress text must be gone
  // afterwards too.
  submit("林芷", "wx-vip", {{"done", true}}, 503);
  waitForReplies();
  EXPECT_EQ(lastMessage(), std::optional<std::string>("网络出错了"));
  EXPECT_EQ(driver_.progressText(), std::nullopt);
}

TEST_F(VipRegisterViewControllerTest, ShowsTheShortForm) {
  EXPECT_EQ(screen_->title(), "VIP注册");
  EXPECT_EQ(screen_->view()->backgroundColor(), kit::Color::rgb(241, 241, 241));
  EXPECT_TRUE(driver_.isShown("请输入真实姓名"));
  EXPECT_TRUE(driver_.isShown("请输入微信号"));
  EXPECT_EQ(screen_->registerView()->frame().minY(), 20);
  // Measured from the form's lower edge, so the button has to follow if the form's height changes.
  EXPECT_EQ(screen_->nextButton()->frame().minY(), screen_->registerView()->frame().maxY() + 40);
}

}  // namespace
}  // namespace lz::test
