/*
 * Checks the balance screen together with the session store it reads from and writes to. On
 * opening, the screen shows the session's stored figures, then loads user/information; a
 * successful reply replaces the figures and both sets of order counters, while a refused or failed
 * one leaves the figures alone. The session is shared state, so tests set the values they depend
 * on before opening the screen. The last test follows the buttons to the next screens and back.
 */
#include "PaymentScreenTest.h"
#include "app/records/SessionStore.h"
#include "kit/ui/Button.h"
#include "kit/ui/Font.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationItem.h"
#include "payment/ChargeViewController.h"
#include "payment/GetCrashViewController.h"
#include "payment/MyBalanceDetailViewController.h"
#include "payment/MyBalanceViewController.h"

#include <string>

namespace lz::test {
namespace {

// Texts and numbers are mixed so that the tests can see the counters stored as they came, without
// conversion.
const kit::Json kBalanceCounts = {{"cancel", 1}, {"not_payment", "2"}, {"payment", 3}, {"delivery", 4},
                                  {"return_goods", 5}, {"audit", 6},    {"done", 7},    {"agent", 8}};

class BalanceTest : public PaymentScreenTest {
 protected:
  // A full reply apart from the order counters. It also carries a level name and an audit status,
  // which this screen must not copy to the session.
  static kit::Json profile(const kit::Json& money, const kit::Json& unDone) {
    return {{"portrait", "https://img.example/a.png"}, {"cid_name", "王芳"}, {"bankCount", 2},
            {"mobile", "13800000000"}, {"money", money}, {"unDoneMoney", unDone}, {"level_name", "总代"},
            {"audit_status", 1}};
  }
  void replyProfile(kit::Json result) { reply("GET", "user/information", {{"done", true}, {"result", result}}); }
  // Needs the balance screen on top; with any other screen there the cast gives nothing to read
  // from.
  std::string shownBalance() const { return driver_.topScreenAs<MyBalanceViewController>()->moneyLabel()->text(); }
  std::string shownPending() const { return driver_.topScreenAs<MyBalanceViewController>()->unMoneyLabel()->text(); }
};

TEST_F(BalanceTest, TheBalanceShowsInWholeCentsFromItsDecimalText) {
  struct Case {
    kit::Json money;
    const char* shown;
  };
  // Text that is no number and null both count as zero, and -3.456 rounds to -3.46. The last
  // amount shows why the text is not read as a double: the nearest double is
  // 99999999999999.984375, which would print as .98.
  const Case cases[] = {{"1234.5", "￥1234.50"}, {"abc", "￥0.00"}, {12, "￥12.00"}, {nullptr, "￥0.00"},
                        {"0.1", "￥0.10"},       {"-3.456", "￥-3.46"}, {"99999999999999.99", "￥99999999999999.99"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.money.dump());
    replyProfile(profile(c.money, 0));
    open<MyBalanceViewController>();
    EXPECT_EQ(shownBalance(), c.shown);
    EXPECT_EQ(shownPending(), "（+￥0）");
  }
  EXPECT_EQ(SessionStore::shared().money(), kit::Json("99999999999999.99")) << "the session keeps the text";
}

TEST_F(BalanceTest, BeforeTheReplyTheSessionsFiguresShow) {
  auto& session = SessionStore::shared();
  // Distinct values, so that the figures on screen can only come from the session.
  session.setMoney(kit::Json("88.5"));
  session.setUnDoneMoney(kit::Json("3"));
  reply("GET", "user/information", {{"done", false}, {"error", {{"message", "登录已过期"}}}});
  // The hold comes before the push, because the screen starts its load on entry and the test wants
  // to look while the reply is still out.
  server_.hold();
  navigation_ = std::make_shared<kit::NavigationController>(std::make_shared<BaseViewController>());
  driver_.show(navigation_);
  navigation_->pushViewController(std::make_shared<MyBalanceViewController>(), false);
  driver_.pump();
  ASSERT_TRUE(server_.waitForRequests(1));
  EXPECT_EQ(driver_.progressText(), "加载中");
  // Before a load the session's text shows as stored: 88.5 and not 88.50, with plain brackets
  // around the pending sum. After a load there are two decimals and full-width brackets.
  EXPECT_EQ(shownBalance(), "￥88.5");
  EXPECT_EQ(shownPending(), "(+￥3)");
  server_.releaseAll();
  settle();
  EXPECT_EQ(lastMessage(), "登录已过期");
  EXPECT_EQ(shownBalance(), "￥88.5");
  EXPECT_EQ(session.money(), kit::Json("88.5"));

  driver_.show(nullptr);
  // A server error gives the general network message, where the refusal above gave the server's
  // own. The stored figure stays in both cases.
  reply("GET", "user/information", TestServer::Reply{500, "application/json", "{}", 0});
  open<MyBalanceViewController>();
  EXPECT_EQ(lastMessage(), "网络出错了");
  EXPECT_EQ(shownBalance(), "￥88.5");
}

TEST_F(BalanceTest, ALoadRefreshesTheProfileAndBothSetsOfOrderCounters) {
  auto& session = SessionStore::shared();
  session.setLevelName(kit::Json("keep"));
  session.setAllNum(kit::Json("9"));
  kit::Json result = profile("10.5", 2.5);
  result["orderNumber"] = kBalanceCounts;
  kit::Json child = kBalanceCounts;
  // The second set differs from the first in two places, so a mix-up of own and child counters
  // would show.
  child.erase("done");
  child["agent"] = "80";
  result["childOrderNumber"] = child;
  // Has to be gone after the load: a counter that the set does not name is cleared, not kept.
  session.setChildDoneNum(kit::Json("stale"));
  replyProfile(result);
  open<MyBalanceViewController>();
  EXPECT_EQ(requestsTo("user/information")[0].queryValue("token"), kToken);

  EXPECT_EQ(session.headImgurl(), kit::Json("https://img.example/a.png"));
  EXPECT_EQ(session.userName(), kit::Json("王芳"));
  // The card count arrives as the number 2 and is kept as text, as are the two sums. The counters
  // below keep the type they came with.
  EXPECT_EQ(session.bankcardNum(), kit::Json("2"));
  EXPECT_EQ(session.phone(), kit::Json("13800000000"));
  EXPECT_EQ(session.money(), kit::Json("10.5"));
  EXPECT_EQ(session.unDoneMoney(), kit::Json("2.5"));
  EXPECT_EQ(session.levelName(), kit::Json("keep")) << "the balance screen leaves the level alone";
  EXPECT_FALSE(session.audit());
  // No field of the reply feeds this one, so the load leaves it alone.
  EXPECT_EQ(session.allNum(), kit::Json("9"));
  EXPECT_EQ(shownPending(), "（+￥2.5）");

  const SessionStore::Value own[] = {session.cancelNum(),   session.notPaymentNum(),  session.paymentNum(),
                                     session.deliveryNum(), session.returnGoodsNum(), session.auditNum(),
                                     session.doneNum(),     session.agentNum()};
  const SessionStore::Value expectedOwn[] = {kit::Json(1), kit::Json("2"), kit::Json(3), kit::Json(4),
                                             kit::Json(5), kit::Json(6),   kit::Json(7), kit::Json(8)};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(own[i], expectedOwn[i]) << i;
  EXPECT_EQ(session.childCancelNum(), kit::Json(1));
  EXPECT_EQ(session.childAgentNum(), kit::Json("80"));
  EXPECT_FALSE(session.childDoneNum()) << "a state missing from the reply leaves its key without a value";
}

TEST_F(BalanceTest, CounterSetsThatAreMissingOrNoObjectsClearTheirCounters) {
  auto& session = SessionStore::shared();
  // In the null case orderNumber is sent as null and childOrderNumber is not sent at all. Both
  // must clear their counters just as a number, a text or an array does.
  for (const kit::Json& counts : {kit::Json(), kit::Json(5), kit::Json("x"), kit::Json::array({1, 2})}) {
    SCOPED_TRACE(counts.dump());
    // Set again on every pass, so that each reply has something to clear.
    session.setCancelNum(kit::Json("old"));
    session.setChildAgentNum(kit::Json("old"));
    kit::Json result = profile("1", 0);
    result["orderNumber"] = counts;
    if (!counts.is_null()) result["childOrderNumber"] = counts;
    replyProfile(result);
    open<MyBalanceViewController>();
    EXPECT_FALSE(session.cancelNum());
    EXPECT_FALSE(session.childAgentNum());
    driver_.show(nullptr);
  }
}

TEST_F(BalanceTest, TheButtonsAndTheBarLeadOn) {
  replyProfile(profile("1", 0));
  auto screen = open<MyBalanceViewController>();
  EXPECT_EQ(screen->title(), "我的余额");
  auto detailItem = driver_.rightBarItemButton();
  ASSERT_TRUE(detailItem);
  EXPECT_EQ(detailItem->currentTitle(), "余额明细");
  EXPECT_EQ(detailItem->titleLabel()->font(), kit::Font::systemFontOfSize(14));
  EXPECT_EQ(detailItem->currentTitleColor(), kit::Color::whiteColor());
  driver_.tap("充值");
  auto charge = driver_.topScreenAs<ChargeViewController>();
  ASSERT_TRUE(charge);
  // The charge screen is told that it was not opened from the home screen.
  EXPECT_FALSE(charge->isHome());
  driver_.tapBack();
  driver_.tap("提现");
  EXPECT_TRUE(driver_.topScreenAs<GetCrashViewController>());
  driver_.tapBack();
  EXPECT_TRUE(driver_.tapRightBarItem());
  EXPECT_TRUE(driver_.topScreenAs<MyBalanceDetailViewController>());
  driver_.tapBack();
  EXPECT_EQ(driver_.topScreen(), screen);
  // The load belongs to the first entry: three returns from other screens add no request.
  EXPECT_EQ(requestsTo("user/information").size(), 1u) << "coming back does not load again";
  driver_.tapBack();
  // What remains is the root that open() put under the balance screen.
  EXPECT_EQ(driver_.navigationStack().size(), 1u);
}

}  // namespace
}  // namespace lz::test
