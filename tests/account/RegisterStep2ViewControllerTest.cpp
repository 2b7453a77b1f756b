/*
 * Exercises the second registration step, where personal data is typed in and sent together with
 * the values of the first step. The fixture hands over those values, shows the screen on top of
 * the welcome screen, and offers submit(), which registers a reply, fills valid data and taps.
 * What follows depends on the reply: an unpaid first order leads to the goods list, a paid one
 * makes a tab bar the root, and a refusal, a result that is no object or a failed request stores
 * nothing in the session.
 */
#include "account/EntryScreenTest.h"
#include "account/RegisterStep2ViewController.h"
#include "goods/FirstGoodsViewController.h"
#include "shell/TabbarController.h"

#include <array>
#include <set>

namespace lz::test {
namespace {

class RegisterStep2ViewControllerTest : public EntryScreenTest {
 protected:
  void SetUp() override {
    EntryScreenTest::SetUp();
    auto screen = std::make_shared<RegisterStep2ViewController>();
    // The first step's values are set before the screen is shown, as the first step does when it
    // hands over. They are sent unchanged by the register request.
    screen->setPhone("13800000000");
    screen->setVerifyCode("AB12cd");
    screen->setPassword("abc123");
    screen->setPayPassword("654321");
    screen->setInviteCode("INV-1");
    screen_ = showOnWelcome(screen);
  }

  // The order is that of the blank checks, and fillAll() and the list of messages rely on it:
  // entry 0 is the real name and entry 5 the WeChat name.
  std::array<std::shared_ptr<kit::TextField>, 6> fields() const {
    return {screen_->realNameTextField(), screen_->idCardTextField(), screen_->idCardAddressTextField(),
            screen_->addressTextField(),  screen_->wechatTextField(), screen_->wechatNameTextField()};
  }

  void fillAll(const std::array<std::string, 6>& texts) {
    auto all = fields();
    for (std::size_t i = 0; i < all.size(); ++i) fill(all[i], texts[i]);
  }

  void submit(const kit::Json& reply, int status = 200) {
    // The reply must be in place before the tap, since the tap sends the request.
    replyJson("register", reply, status);
    fillAll({"林芷", "330100199001010000", "浙江余杭", "杭州西湖", "wx-lz", "阿芷"});
    ASSERT_TRUE(driver_.tap(screen_->nextButton()));
    waitForReplies();
  }

  static kit::Json newUser(kit::Json fields = kit::Json::object()) {
    // Holds no pay_prepay, which makes the unpaid first order the default. A test adds or
    // overrides keys through `fields`; to leave one out it erases it from the returned value.
    kit::Json result{{"first_order", 1},       {"wechat_name", "阿芷"},   {"level", 4},
                     {"wechat_id", "wx-lz"},    {"now_address", "杭州"},   {"service_qq", "10001"},
                     {"prepay", 0},             {"stock_level", "2"},     {"cid_address", "余杭"},
                     {"sex", "2"},              {"stock_name", "二级"},   {"cid_name", "林芷"},
                     {"mobile", "13800000000"}, {"cid", "330100"},        {"parent_name", "张三"},
                     {"level_name", "金牌"},    {"token", "new-token"},   {"isPrepay", 0}};
    for (auto& [key, value] : fields.items()) result[key] = value;
    return {{"done", true}, {"result", result}};
  }

  std::shared_ptr<RegisterStep2ViewController> screen_;
};

TEST_F(RegisterStep2ViewControllerTest, MissingFieldsAreToldInOrder) {
  const char* messages[] = {"姓名不能为空", "身份证不能为空", "身份证地址不能为空", "地址不能为空", "微信号不能为空", "微信名不能为空"};
  // Field i is blank (empty, or spaces and tabs) while those before it are filled; those after
  // it are blank too, so only the first is told.
  for (std::size_t blank = 0; blank < 6; ++blank) {
    std::array<std::string, 6> texts;
    // Odd positions are blanked with spaces and a tab, even ones with an empty string. For blank =
    // 3, fields 0 to 2 are filled, field 3 holds " \t ", and fields 4 and 5 are empty, so the
    // fourth message is expected.
    for (std::size_t i = 0; i < 6; ++i) texts[i] = i < blank ? "填了" : (i == blank && blank % 2 ? " \t " : "");
    fillAll(texts);
    ASSERT_TRUE(driver_.tap(screen_->nextButton()));
    auto alert = driver_.alert();
    ASSERT_NE(alert, nullptr) << blank;
    EXPECT_EQ(alert->title(), std::optional<std::string>("提示"));
    EXPECT_EQ(alert->message(), std::optional<std::string>(messages[blank]));
    EXPECT_EQ(alert->buttonTitles(), std::vector<std::string>{"OK"});
    driver_.pressAlertButton("OK");
  }
  EXPECT_EQ(server_.requestCount(), 0u);
}

TEST_F(RegisterStep2ViewControllerTest, SendsBothStepsAsTypedInThirteenArguments) {
  // A token left over in the session must not reach the request; the empty query and the exact
  // list of form fields below would both expose it.
  SessionStore::shared().setToken(kit::Json("old"));
  ASSERT_TRUE(driver_.tap("女"));
  EXPECT_EQ(screen_->gender(), "2");
  // Holding the reply back keeps the request under way, so the progress text can be read before
  // releaseAll() lets it finish.
  server_.hold();
  replyJson("register", newUser());
  fillAll({" 林芷 ", "330100199001010000", "浙江余杭", "杭州西湖", "wx-lz", "阿芷"});
  ASSERT_TRUE(driver_.tap(screen_->nextButton()));
  ASSERT_TRUE(server_.waitForRequests(1));
  EXPECT_EQ(driver_.progressText(), std::optional<std::string>("注册中"));
  server_.releaseAll();
  waitForReplies();

  auto request = requestsTo("register").at(0);
  EXPECT_EQ(request.method, "POST");
  EXPECT_TRUE(request.query.empty());
  // confirm_password repeats the password of the first step, as this screen has no field for it.
  // The name keeps its surrounding spaces: the blank check ignores them, but the value is sent as
  // typed.
  const TestServer::Pairs expected{{"mobile", "13800000000"},   {"password", "abc123"},     {"confirm_password", "abc123"},
                                   {"pay_password", "654321"},  {"mobile_code", "AB12cd"},  {"invite_code", "INV-1"},
                                   {"wechat_id", "wx-lz"},      {"cid_name", " 林芷 "},     {"wechat_name", "阿芷"},
                                   {"sex", "2"},                {"cid", "330100199001010000"}, {"cid_address", "浙江余杭"},
                                   {"now_address", "杭州西湖"}};
  // Multisets ignore the order of the arguments but still count repeats, so a missing, extra or
  // doubled argument fails the comparison.
  EXPECT_EQ((std::multiset<std::pair<std::string, std::string>>(request.form.begin(), request.form.end())),
            (std::multiset<std::pair<std::string, std::string>>(expected.begin(), expected.end())));
}

TEST_F(RegisterStep2ViewControllerTest, SexStartsAsManAndFollowsTheChoice) {
  EXPECT_EQ(screen_->gender(), "1");
  EXPECT_TRUE(screen_->manButton()->isSelected());
  EXPECT_FALSE(screen_->ladyButton()->isSelected());
  ASSERT_TRUE(driver_.tap("女"));
  EXPECT_TRUE(screen_->ladyButton()->isSelected());
  EXPECT_FALSE(screen_->manButton()->isSelected());
  ASSERT_TRUE(driver_.tap("男"));
  EXPECT_EQ(screen_->gender(), "1");
  EXPECT_TRUE(screen_->manButton()->isSelected());
  EXPECT_FALSE(screen_->ladyButton()->isSelected());
}

TEST_F(RegisterStep2ViewControllerTest, UnpaidFirstOrderStoresTheSessionAndLeadsToTheFirstOrder) {
  auto& session = SessionStore::shared();
  // These values are planted to tell apart what a registration overwrites, clears and leaves
  // alone.
  session.setUserId(kit::Json("9"));
  session.setUuId(kit::Json("u-9"));
  session.setAudit(kit::Json(1));
  session.setServiceQQ(kit::Json("old"));
  kit::Json reply = newUser();
  // With the key gone from the reply, the stored service number must be cleared rather than keep
  // its old value.
  reply["result"].erase("service_qq");
  submit(reply);

  auto alert = driver_.alert();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->title(), std::optional<std::string>(""));
  EXPECT_EQ(alert->message(), std::optional<std::string>("请完成第一笔订单"));
  auto stack = driver_.navigationStack();
  // From the bottom: the welcome screen, this screen and the goods list for the first order.
  ASSERT_EQ(stack.size(), 3u);
  EXPECT_EQ(stack[1], screen_);
  EXPECT_NE(std::dynamic_pointer_cast<FirstGoodsViewController>(stack[2]), nullptr);

  EXPECT_EQ(session.token(), kit::Json("new-token"));
  EXPECT_EQ(session.phone(), kit::Json("13800000000"));
  EXPECT_EQ(session.levelName(), kit::Json("金牌"));
  EXPECT_EQ(session.level(), kit::Json(4));  // as the reply gives it
  EXPECT_EQ(session.firstOrder(), kit::Json(1));
  EXPECT_EQ(session.isPrepay(), kit::Json(0));
  EXPECT_EQ(session.serviceQQ(), std::nullopt);
  // Registration leaves the user id, uuid and audit state alone.
  EXPECT_EQ(session.userId(), kit::Json("9"));
  EXPECT_EQ(session.uuId(), kit::Json("u-9"));
  EXPECT_EQ(session.audit(), kit::Json(1));
  EXPECT_TRUE(sdk::PushClient::shared().tagsAndAliases().empty());
}

TEST_F(RegisterStep2ViewControllerTest, PaidFirstOrderMakesANewTabBarTheRoot) {
  for (const kit::Json& payPrepay : {kit::Json(1), kit::Json("1")}) {
    // The previous round made a tab bar the root, so each round needs a new screen on a new stack.
    screen_ = showOnWelcome(std::make_shared<RegisterStep2ViewController>());
    server_.clearRequests();
    submit(newUser({{"pay_prepay", payPrepay}}));
    EXPECT_NE(std::dynamic_pointer_cast<TabbarController>(driver_.rootScreen()), nullptr) << payPrepay.dump();
    EXPECT_EQ(driver_.alert(), nullptr);
  }
}

TEST_F(RegisterStep2ViewControllerTest, IsPrepayComesFromItsOwnKey) {
  // The old value is "1" and pay_prepay is 1, yet the result is empty: isPrepay is neither kept
  // from before nor borrowed from the similarly named key.
  SessionStore::shared().setIsPrepay(kit::Json("1"));
  kit::Json reply = newUser({{"pay_prepay", 1}});
  reply["result"].erase("isPrepay");
  submit(reply);
  EXPECT_EQ(SessionStore::shared().isPrepay(), std::nullopt);
}

TEST_F(RegisterStep2ViewControllerTest, RefusalOrAShapelessReplyStoresNothing) {
  SessionStore::shared().setToken(kit::Json("old"));
  submit({{"done", false}, {"error", {{"message", "验证码已过期"}}}});
  EXPECT_EQ(lastMessage(), std::optional<std::string>("验证码已过期"));
  EXPECT_EQ(screen_->realNameTextField()->text(), "林芷");

  // done is true in each round, but a number, an array or null in place of the result object is
  // not taken as a registration: no alert, no next screen, no new token.
  for (const kit::Json& result : {kit::Json(1), kit::Json::array(), kit::Json(nullptr)}) {
    server_.clearRequests();
    submit({{"done", true}, {"result", result}});
    EXPECT_EQ(driver_.topScreen(), screen_) << result.dump();
    EXPECT_EQ(driver_.alert(), nullptr);
  }
  EXPECT_EQ(SessionStore::shared().token(), kit::Json("old"));
}

TEST_F(RegisterStep2ViewControllerTest, NetworkFailureSaysSo) {
  // The body is that of a successful registration, so nothing but the status 500 keeps its token
  // from being stored.
  submit(newUser(), 500);
  EXPECT_EQ(lastMessage(), std::optional<std::string>("网络出错了"));
  EXPECT_EQ(driver_.progressText(), std::nullopt);
  EXPECT_EQ(SessionStore::shared().token(), std::nullopt);
}

TEST_F(RegisterStep2ViewControllerTest, ShowsTheSecondStepUnderItsTitle) {
  EXPECT_EQ(screen_->title(), "提交资料");
  EXPECT_FALSE(driver_.shownNavigationController()->isNavigationBarHidden());
  EXPECT_EQ(screen_->view()->backgroundColor(), kit::Color::rgb(241, 241, 241));
  EXPECT_EQ(screen_->stepView()->image()->name(), "zc_lc2");
  EXPECT_TRUE(driver_.isShown("性别"));
  EXPECT_EQ(screen_->realNameTextField()->frame().minX(), screen_->wechatNameTextField()->frame().minX());
  ASSERT_TRUE(driver_.tapBack());
  EXPECT_EQ(driver_.navigationStack().size(), 1u);
}

}  // namespace
}  // namespace lz::test
