// A new agent's first order: quantities on the first-order goods, the quote, a courier, the
// pay password; the balance is short, so the agent tops up the difference through Alipay and
// pays again, which completes the registration, and the next login leads to the tab bar.
#include "ShoppingJourneyTest.h"
#include "account/RegisterDoneViewController.h"
#include "goods/FirstGoodsTableViewCell.h"
#include "goods/FirstGoodsViewController.h"
#include "payment/SelectPaymentViewController.h"
#include "sdk/AlipayClient.h"
#include "shell/LoadingViewController.h"

#include <map>
#include <optional>
#include <string>

namespace lz::test {
namespace {

class FirstOrderJourneyTest : public ShoppingJourneyTest {
 protected:
  // Taps plus on row `row` of the first-order goods `times` times.
  void addPieces(FirstGoodsViewController& screen, long row, int times) {
    for (int tap = 0; tap < times; ++tap) {
      auto cell = std::dynamic_pointer_cast<FirstGoodsTableViewCell>(
          screen.goodsTableView()->cellForRowAtIndexPath(kit::IndexPath::forRow(row, 0)));
      ASSERT_TRUE(cell) << "row " << row;
      ASSERT_TRUE(driver_.tap(cell->addButton()));
      driver_.pump();
    }
  }
};

TEST_F(FirstOrderJourneyTest, TheFirstOrderPaidAfterATopUpCompletesTheRegistration) {
  const SampleAgent liu = agent(SampleSeed::kNewAgent);
  ASSERT_EQ(liu.balance, 0);
  startApp();
  logIn(liu.mobile);
  auto goods = driver_.topScreenAs<FirstGoodsViewController>();
  ASSERT_TRUE(goods) << "an unpaid first order leads to the first-order goods";
  ASSERT_EQ(goods->goodsList().size(), 6u);
  EXPECT_EQ(goods->goodsList()[0].goodsName, "芸汐玻尿酸补水面膜");
  EXPECT_EQ(goods->goodsList()[3].goodsName, "岚芷山茶花面霜");
  addPieces(*goods, 0, 2);
  addPieces(*goods, 3, 1);
  ASSERT_TRUE(driver_.tap("提交"));
  settle();

  // A 特约代理 pays 80% of the retail price: 2 x 158.40 + 214.40.
  auto confirmation = driver_.topScreenAs<comfirmOrderViewController>();
  ASSERT_TRUE(confirmation) << lastMessage();
  EXPECT_TRUE(confirmation->isFirstOrder());
  EXPECT_EQ(confirmation->goodsAmountLabel()->text(), "￥531.20");
  EXPECT_EQ(confirmation->orderAddressView()->addressDetailLabel()->text(), "广东省深圳市南山区后海大道2388号")
      << "his default address";
  EXPECT_EQ(cartOf(liu.id).size(), 2u) << "the goods went into his cart";
  chooseCourier(*confirmation, "圆通速递（广东省）");
  EXPECT_EQ(confirmation->freightLabel()->text(), "+￥10.00") << "720 g under his superior's first kilogram";
  EXPECT_EQ(confirmation->payAmountLabel()->text(), "541.20");

  payOnSheet(*confirmation, "123456");
  EXPECT_EQ(lastMessage(), "余额不足，请充值!");
  auto recharge = driver_.topScreenAs<SelectPaymentViewController>();
  ASSERT_TRUE(recharge);
  EXPECT_EQ(recharge->money(), std::optional<std::string>("541.20")) << "exactly what is missing";
  EXPECT_TRUE(ordersOf(liu.id).empty()) << "nothing is ordered on a short balance";

  // The top-up cancelled on the Alipay sheet, then failed there, moves no money; confirmed, it does.
  for (const char* answer : {"取消", "支付失败"}) {
    SCOPED_TRACE(answer);
    ASSERT_TRUE(driver_.tap("支付宝"));
    settle();
    EXPECT_EQ(serviceSheetTexts(driver_),
              (std::vector<std::string>{"支付宝", "取消", "余额充值", "¥541.20", "确认支付", "支付失败"}));
    ASSERT_TRUE(answerServiceSheet(driver_, answer));
    EXPECT_EQ(lastMessage(), "充值失败");
    EXPECT_EQ(agent(liu.id).balance, 0);
  }
  ASSERT_TRUE(driver_.tap("支付宝"));
  settle();
  ASSERT_TRUE(answerServiceSheet(driver_, "确认支付"));
  EXPECT_EQ(alertMessage(), "充值成功，请重新支付订单！");
  tapAlertButton("OK");
  EXPECT_EQ(agent(liu.id).balance, 54120);
  ASSERT_TRUE(driver_.tapBack());
  driver_.pump();
  ASSERT_EQ(driver_.topScreen(), confirmation) << "back on the confirmation, the sheet still up";
  confirmAgainOnSheet();
  ASSERT_TRUE(driver_.topScreenAs<RegisterDoneViewController>()) << lastMessage();
  EXPECT_TRUE(driver_.isShown("您已成功注册岚芷云集！"));
  EXPECT_TRUE(driver_.isShown(liu.mobile));

  const SampleAgent paid = agent(liu.id);
  EXPECT_TRUE(paid.firstOrderPaid);
  EXPECT_EQ(paid.balance, 0) << "the top-up paid the order to the cent";
  const auto entries = entriesOf(liu.id);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].kind, SampleMovement::TopUp);
  EXPECT_EQ(entries[0].amount, 54120);
  EXPECT_EQ(entries[1].kind, SampleMovement::OrderPayment);
  EXPECT_EQ(entries[1].amount, -54120);
  const auto orders = ordersOf(liu.id);
  ASSERT_EQ(orders.size(), 1u);
  const SampleOrder& first = orders.front();
  EXPECT_TRUE(first.firstOrder);
  EXPECT_EQ(first.status, SampleOrderStatus::AwaitingApproval) << "his superior approves a first order";
  EXPECT_EQ(first.consignorId, SampleSeed::kMainAgent);
  std::map<long long, long long> pieces;  // the adds reach the cart in any order
  for (const auto& line : first.lines) pieces[line.goodsId] += line.number;
  EXPECT_EQ(pieces, (std::map<long long, long long>{{101, 2}, {104, 1}}));
  EXPECT_EQ(first.goodsPrice, 53120);
  EXPECT_EQ(first.freightPrice, 1000);
  EXPECT_EQ(first.expressName, "圆通速递");
  EXPECT_TRUE(cartOf(liu.id).empty()) << "the paid lines left the cart";

  // Registration is complete: the way back leads to the welcome screen, and logging in again
  // to the tab bar.
  ASSERT_TRUE(driver_.tap("登录进首页"));
  settle();
  auto welcome = std::dynamic_pointer_cast<kit::NavigationController>(driver_.rootScreen());
  ASSERT_TRUE(welcome && std::dynamic_pointer_cast<LoadingViewController>(welcome->topViewController()));
  logIn(liu.mobile);
  EXPECT_TRUE(std::dynamic_pointer_cast<TabbarController>(driver_.rootScreen())) << "an active agent now";
  EXPECT_FALSE(AppDelegate::sessionNeedsWelcome());
}

}  // namespace
}  // namespace lz::test
