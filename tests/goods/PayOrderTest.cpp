// Paying a confirmed order from the balance: the address check, the profile refresh into the
// session, the payment sheet, the digest of the pay password and the four outcomes.
#include "GoodsScreenTest.h"
#include "account/RegisterDoneViewController.h"
#include "app/ObjectHelper.h"
#include "app/records/SessionStore.h"
#include "payment/SelectPaymentViewController.h"
#include "payment/UpdatePayPasswordViewController.h"

#include <optional>
#include <string>

namespace lz::test {
namespace {

// Takes a confirmed order through payment. Submit first checks the address, then fetches the
// profile into the shared session, and only then does the sheet slide up with the amount and the
// balance. Confirm sends the order with a digest of the typed password, and the reply decides
// whether the stack returns to its root, goes on to another screen or stays where it is. The
// openSheet helper runs the first half, so tests of the payment itself start with the sheet up.
// SetUp scripts a good profile that a test can replace before it submits.
class PayOrderTest : public GoodsScreenTest {
 protected:
  void SetUp() override {
    GoodsScreenTest::SetUp();
    reply("GET", "user/information", done(profile()));
  }
  // The counts mix numbers and text, and the child counts leave out most of the kinds. Both matter
  // to the test that reads them back from the session.
  static kit::Json profile() {
    return {{"portrait", "http://img/p.png"},
            {"cid_name", "王芳"},
            {"bankCount", 2},
            {"mobile", "13800000001"},
            {"money", "300.5"},
            {"level_name", "金牌"},
            {"audit_status", 1},
            {"unDoneMoney", 12},
            {"orderNumber",
             {{"cancel", 1}, {"not_payment", "2"}, {"payment", 3}, {"delivery", 4}, {"return_goods", 5}, {"audit", 6},
              {"done", 7}, {"agent", 8}, {"all", 99}}},
            {"childOrderNumber", {{"cancel", 11}, {"done", "17"}, {"all", 199}}}};
  }
  // The confirmation of the mixed order with the payment sheet up.
  std::shared_ptr<comfirmOrderViewController> openSheet() {
    auto screen = openConfirmation(mixedQuote());
    driver_.tap("提交订单");
    // The slide begins only after the profile has arrived, so the reply is waited for before the
    // clock moves.
    settle();
    driver_.advance(PayPasswordView::kSlideDuration);
    driver_.pump();
    return screen;
  }
  void typePassword(comfirmOrderViewController& screen, const std::string& digits) {
    driver_.type(screen.payPasswordView()->codePasswordView()->tf(), digits);
  }
};

TEST_F(PayOrderTest, NoAddressNoSheet) {
  // A null address leaves "default_address" out of the quote altogether.
  auto screen = openConfirmation(mixedQuote(nullptr));
  // No value, empty text, zero and a negative id each count as having no address.
  for (const std::optional<std::string>& address : {std::optional<std::string>(), std::optional<std::string>(""),
                                                    std::optional<std::string>("0"), std::optional<std::string>("-4")}) {
    SCOPED_TRACE(address.value_or("unset"));
    screen->setAddressId(address);
    driver_.tap("提交订单");
    settle();
    EXPECT_EQ(lastMessage(), "请选择地址");
    // The address is checked before the profile is asked for, so a missing one costs no request.
    EXPECT_TRUE(requestsTo("user/information").empty());
    EXPECT_EQ(screen->payPasswordView()->frame().height(), 0.0) << "the sheet stays hidden";
    driver_.advance(3);
  }
}

TEST_F(PayOrderTest, TheSheetComesUpWithTheAmountDueAndTheBalanceJustRefreshed) {
  auto& session = SessionStore::shared();
  // Old values are put in place to see which the refresh replaces, removes or leaves alone.
  session.setAllNum(kit::Json("41"));
  session.setChildAllNum(kit::Json("42"));
  session.setChildAgentNum(kit::Json("5"));
  auto screen = openConfirmation(mixedQuote());
  EXPECT_EQ(progressWhile([&] { driver_.tap("提交订单"); }), "加载中...");
  driver_.advance(PayPasswordView::kSlideDuration);
  auto sheet = screen->payPasswordView();
  EXPECT_EQ(sheet->frame().y(), 0.0);
  EXPECT_EQ(sheet->frame().height(), 667.0 - PayPasswordView::kTopInset);
  // The ordinary group's 100 and the booked group's 50.00 with no freight make 150.00.
  EXPECT_EQ(sheet->payMoneyLabel()->text(), "￥150.00");
  EXPECT_EQ(sheet->myMoneyLabel()->text(), "当前余额：300.5");

  EXPECT_EQ(SessionStore::text(session.headImgurl()), "http://img/p.png");
  EXPECT_EQ(SessionStore::text(session.userName()), "王芳");
  EXPECT_EQ(SessionStore::text(session.bankcardNum()), "2");
  EXPECT_EQ(SessionStore::text(session.phone()), "13800000001");
  EXPECT_EQ(SessionStore::text(session.levelName()), "金牌");
  EXPECT_EQ(SessionStore::integer(session.audit()), 1);
  EXPECT_EQ(SessionStore::text(session.unDoneMoney()), "12");
  EXPECT_EQ(SessionStore::text(session.notPaymentNum()), "2");
  EXPECT_EQ(SessionStore::text(session.agentNum()), "8");
  EXPECT_EQ(SessionStore::text(session.childCancelNum()), "11");
  EXPECT_EQ(SessionStore::text(session.childDoneNum()), "17");
  // The reply's child counts have no "agent", so the old 5 must go instead of passing for a fresh
  // count.
  EXPECT_FALSE(session.childAgentNum()) << "a count the reply lacks is removed";
  // The reply does carry totals, 99 and 199, yet the 41 and 42 set above remain.
  EXPECT_EQ(SessionStore::text(session.allNum()), "41") << "the totals are not written";
  EXPECT_EQ(SessionStore::text(session.childAllNum()), "42");

  driver_.tap(sheet->cancelButton());
  driver_.advance(PayPasswordView::kSlideDuration);
  kit::Json poorer = profile();
  // A number this time, where the first profile had text. It is shown without decimals, as it
  // came.
  poorer["money"] = 20;
  reply("GET", "user/information", done(poorer));
  driver_.tap("提交订单");
  settle();
  driver_.advance(PayPasswordView::kSlideDuration);
  EXPECT_EQ(sheet->myMoneyLabel()->text(), "当前余额：20") << "each opening refreshes";
  EXPECT_EQ(requestsTo("user/information").size(), 2u);
}

TEST_F(PayOrderTest, ARefusedOrFailedRefreshOpensNoSheetAndWritesNothing) {
  struct Case {
    const char* name;
    TestServer::Reply answer;
    const char* message;
  };
  // The second reply is accepted, but its result is text and not a profile. It stops the sheet
  // without a message.
  const Case cases[] = {
      {"refused", {200, "application/json", refused("登录已过期").dump(), 0}, "登录已过期"},
      {"no profile", {200, "application/json", R"({"done":true,"result":"x"})", 0}, ""},
      {"failed", {500, "application/json", "{}", 0}, "网络出错了"},
  };
  // A mark to recognise: if a bad reply wrote anything to the balance, this 1 would be gone.
  SessionStore::shared().setMoney(kit::Json("1"));
  auto screen = openConfirmation(mixedQuote());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    reply("GET", "user/information", c.answer);
    driver_.tap("提交订单");
    settle();
    EXPECT_EQ(lastMessage(), c.message);
    EXPECT_EQ(screen->payPasswordView()->frame().height(), 0.0);
    EXPECT_EQ(SessionStore::text(SessionStore::shared().money()), "1");
    driver_.advance(3);
  }
}

TEST_F(PayOrderTest, ConfirmSendsTheOrderWithTheDigestOfWhatWasTyped) {
  auto screen = openSheet();
  reply("POST", "orderDone", refused("支付密码错误"));
  // Nothing has been typed yet, so confirm asks for the password and sends no order.
  driver_.tap("确认支付");
  settle();
  EXPECT_EQ(lastMessage(), "请输入支付密码");
  EXPECT_TRUE(requestsTo("orderDone").empty());

  screen->closePayView();
  driver_.advance(PayPasswordView::kSlideDuration);
  driver_.type("留言（选填、45字以内）", "周末送 & 轻放");
  driver_.tap("提交订单");
  settle();
  driver_.advance(PayPasswordView::kSlideDuration);
  // Three digits are enough to be sent; the password's length isn't checked before the request.
  typePassword(*screen, "123");
  EXPECT_EQ(progressWhile([&] { driver_.tap("确认支付"); }), "提交中...");
  auto sent = requestsTo("orderDone");
  ASSERT_EQ(sent.size(), 1u);
  // The digest is sent in place of the digits. The "&" in the remark has to arrive as part of the
  // text and not split the form, and the cart ids are the ones the confirmation was opened with.
  EXPECT_EQ(sorted(sent[0].form), sorted({{"token", kToken},
                                          {"cart_id", "21,31"},
                                          {"freight_template_id", ""},
                                          {"address_id", "3"},
                                          {"remark", "周末送 & 轻放"},
                                          {"pay_password", ObjectHelper::md5StringForString("123")}}));
  EXPECT_EQ(lastMessage(), "支付密码错误");
  EXPECT_EQ(screen->payPasswordView()->frame().y(), 0.0) << "the sheet stays up with the digits";
  EXPECT_EQ(screen->payPasswordView()->codePasswordView()->password(), "123");
}

TEST_F(PayOrderTest, EachOutcomeOfThePayment) {
  struct Case {
    const char* name;
    TestServer::Reply answer;
    const char* message;       // "" for none
    const char* alert;         // nullptr for none
    // 1 is the root alone, 2 the confirmation still above it, and 3 the registration screen on top
    // of the confirmation.
    std::size_t stackAfter;    // screens on the stack afterwards
  };
  auto body = [](const kit::Json& json) { return TestServer::Reply{200, "application/json", json.dump(), 0}; };
  // A first order is flagged by a number or text other than zero, so "2" counts, while 0, "0" and
  // no flag at all mean an ordinary order. The refusal carries an amount but no error type, so it
  // only shows its message and opens no recharge.
  const Case cases[] = {
      {"paid", body(done({{"first_order", 0}})), "", "订单支付成功！", 1},
      {"paid, no flag", body({{"done", true}}), "", "订单支付成功！", 1},
      {"paid, flag as text", body(done({{"first_order", "0"}})), "", "订单支付成功！", 1},
      {"first order paid", body(done({{"first_order", 1}})), "", nullptr, 3},
      {"first order paid, text", body(done({{"first_order", "2"}})), "", nullptr, 3},
      {"other refusal", body(refused("库存不足", {{"money", 5}})), "库存不足", nullptr, 2},
      {"failed", {500, "application/json", "{}", 0}, "网络出错了", nullptr, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto screen = openSheet();
    reply("POST", "orderDone", c.answer);
    typePassword(*screen, "654321");
    driver_.tap("确认支付");
    settle();
    EXPECT_EQ(lastMessage(), c.message);
    if (c.alert) {
      EXPECT_EQ(shownAlert(), std::make_pair(std::string(), std::string(c.alert)));
      driver_.pressAlertButton("OK");
    } else {
      EXPECT_FALSE(driver_.alert());
    }
    EXPECT_EQ(driver_.navigationStack().size(), c.stackAfter);
    EXPECT_EQ(driver_.topScreenAs<RegisterDoneViewController>() != nullptr, c.stackAfter == 3);
    driver_.advance(3);
    // Clears the window so that the next case starts from a new stack and its count isn't thrown
    // off by these screens.
    driver_.show(nullptr);
  }
}

TEST_F(PayOrderTest, AShortBalanceOpensTheRechargeWithTheAmountAndTheSheetWaitsOnReturn) {
  auto screen = openSheet();
  typePassword(*screen, "654321");
  // The error type "cart_order" marks the short balance. The screen shows its own text in place of
  // the server's, and the result's amount is passed to the recharge.
  reply("POST", "orderDone",
        {{"done", false}, {"error", {{"type", "cart_order"}, {"message", "余额不足"}}}, {"result", {{"money", "49.5"}}}});
  driver_.tap("确认支付");
  settle();
  EXPECT_EQ(lastMessage(), "余额不足，请充值!");
  auto recharge = driver_.topScreenAs<SelectPaymentViewController>();
  ASSERT_TRUE(recharge);
  EXPECT_EQ(recharge->money(), "49.5");
  EXPECT_FALSE(recharge->delegate());
  driver_.tapBack();
  EXPECT_EQ(driver_.topScreen(), screen);
  // The sheet and the digits survive the detour, so the second confirm below needs no typing.
  EXPECT_EQ(screen->payPasswordView()->frame().y(), 0.0);
  EXPECT_EQ(screen->payPasswordView()->codePasswordView()->password(), "654321");

  // Without a result the recharge still opens, only with no amount set.
  reply("POST", "orderDone", {{"done", false}, {"error", {{"type", "cart_order"}}}});
  driver_.tap("确认支付");
  settle();
  recharge = driver_.topScreenAs<SelectPaymentViewController>();
  ASSERT_TRUE(recharge);
  EXPECT_EQ(recharge->money(), std::nullopt) << "no amount, nothing to recharge";
}

TEST_F(PayOrderTest, ASecondConfirmWhileThePaymentRunsSendsNothing) {
  auto screen = openSheet();
  typePassword(*screen, "654321");
  replyHeld("POST", "orderDone", done({{"first_order", 0}}));
  tapTwiceWhileTheReplyIsHeld("orderDone", [&] { driver_.tap("确认支付"); });
  releaseHeldAndSettle();
  EXPECT_EQ(requestsTo("orderDone").size(), 1u);
  // The held payment still finishes as usual after the ignored tap and returns to the root.
  EXPECT_EQ(driver_.navigationStack().size(), 1u);
}

// The submit button is guarded in the same way as confirm: while the profile is on its way,
// another tap starts no second refresh.
TEST_F(PayOrderTest, ASecondSubmitWhileTheRefreshRunsAsksOnce) {
  openConfirmation(mixedQuote());
  replyHeld("GET", "user/information", done(profile()));
  tapTwiceWhileTheReplyIsHeld("user/information", [&] { driver_.tap("提交订单"); });
  releaseHeldAndSettle();
  EXPECT_EQ(requestsTo("user/information").size(), 1u);
}

TEST_F(PayOrderTest, ForgotOpensThePayPasswordScreen) {
  auto screen = openSheet();
  driver_.tap("忘记密码？");
  EXPECT_TRUE(driver_.topScreenAs<UpdatePayPasswordViewController>());
}

}  // namespace
}  // namespace lz::test
