// The agent's money: a top-up seen in the balance and its log, a bank card bound with its SMS
// code and a withdrawal to it, the pay password changed; the balance to the cent after a
// top-up, a payment and a withdrawal; and one journey run twice against the same server,
// whose balance and log stay consistent.
#include "ShoppingJourneyTest.h"
#include "account/AccountSecurityViewController.h"
#include "kit/foundation/Crypto.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"
#include "payment/AddBankStep2ViewController.h"
#include "payment/AddBankStep3ViewController.h"
#include "payment/BalanceDetailListTableViewCell.h"
#include "payment/BankCateListViewController.h"
#include "payment/ChargeViewController.h"
#include "payment/CorePasswordView.h"
#include "payment/GetBankCardViewController.h"
#include "payment/GetCrashViewController.h"
#include "payment/MyBalanceDetailViewController.h"
#include "payment/MyBalanceViewController.h"
#include "payment/PayPasswordView.h"
#include "payment/UpdatePayPasswordViewController.h"
#include "support/sample/SampleMoney.h"

#include <vector>

namespace lz::test {
namespace {

// Drives the wallet's screens by taps and typing, then checks the money in the labels shown, in
// the balance the sample server holds and in its list of movements. The helpers stop where
// outcomes begin to differ: topUp goes on to the success alert, askToTopUp leaves the service's
// sheet open for the test to answer, and withdraw leaves the resulting message to its caller. The
// server counts whole cents while the screens show two decimals, so 500 typed becomes 50000. Each
// test measures from a balance read at its start, not from a fixed figure.
class WalletJourneyTest : public ShoppingJourneyTest {
 protected:
  // On the recharge tab: the amount, Alipay, and the payment confirmed on the Alipay sheet.
  void topUp(const std::string& amount) {
    // A fatal assertion only leaves the function it is in, so without this wrapper topUp would go
    // on to answer a sheet that never appeared.
    ASSERT_NO_FATAL_FAILURE(askToTopUp(amount));
    ASSERT_TRUE(answerServiceSheet(driver_, "确认支付"));
    EXPECT_EQ(alertMessage(), "充值成功");
    tapAlertButton("OK");
  }
  // On the recharge tab: the amount typed and paid through the channel chosen, up to the
  // service's sheet.
  void askToTopUp(const std::string& amount, const std::string& channel = "支付宝") {
    auto charge = showTabRoot<ChargeViewController>(kRechargeTab);
    ASSERT_TRUE(charge);
    // This view is tapped whichever channel is wanted; the channel itself is picked by its text in
    // the next tap.
    ASSERT_TRUE(driver_.tap(charge->alipayView()));
    ASSERT_TRUE(driver_.tap(channel));
    driver_.pump();
    // The tab's root may still hold the amount of an earlier top-up, so the field is emptied
    // before the new one is typed.
    charge->priceTextField()->setText("");
    driver_.type(charge->priceTextField(), amount);
    ASSERT_TRUE(driver_.tap("确认支付"));
    settle();
    ASSERT_TRUE(shownServiceSheet(driver_)) << "the server's pay request went to the service";
  }

  // From the balance screen to the withdrawal, the card picked from the list, the amount and
  // the pay password on the sheet.
  void withdraw(long cardIndex, const std::string& amount, const std::string& payPassword) {
    openProfileRow("我的余额");
    ASSERT_TRUE(driver_.tap("提现"));
    driver_.pump();
    auto screen = driver_.topScreenAs<GetCrashViewController>();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(driver_.tap(screen->bankCardView()));
    settle();
    auto cards = driver_.topScreenAs<GetBankCardViewController>();
    ASSERT_TRUE(cards);
    // cardIndex counts from 0 in the order the card list shows.
    auto card = cards->bankCollectionView()->cellForItemAtIndexPath(kit::IndexPath::forItem(cardIndex, 0));
    ASSERT_TRUE(card);
    ASSERT_TRUE(driver_.tap(card));
    driver_.pump();
    driver_.type("建议提现100元以上金额", amount);
    ASSERT_TRUE(driver_.tap("确认提现"));
    // The pay sheet slides in, so the clock is moved on by the whole slide before the password is
    // typed.
    driver_.advance(PayPasswordView::kSlideDuration);
    driver_.type(screen->payPasswordView()->codePasswordView()->tf(), payPassword);
    ASSERT_TRUE(driver_.tap("确认支付"));
    // The result is not checked here, because callers use this both for withdrawals that succeed
    // and for one refused over its password.
    settle();
  }

  // What the balance screen and the profile tab's balance row show.
  std::string balanceShown() {
    openProfileRow("我的余额");
    auto screen = driver_.topScreenAs<MyBalanceViewController>();
    // A wrong screen gives "-", which fails the caller's comparison instead of dereferencing null.
    return screen ? screen->moneyLabel()->text() : "-";
  }
  std::string balanceRowShown() {
    auto profile = showTabRoot<MineViewController>(kProfileTab);
    // The profile or its first row may be missing; either null ends in "-" below.
    auto row = profile ? profile->mineTableView()->cellForRowAtIndexPath(kit::IndexPath::forRow(0, 0)) : nullptr;
    return row ? row->detailTextLabel()->text() : "-";
  }

  // The balance log's rows as "name amount", newest first.
  std::vector<std::string> balanceLogRows() {
    openProfileRow("我的余额");
    // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function returning
    // a vector cannot do.
    EXPECT_TRUE(driver_.tapRightBarItem()) << "余额明细";
    settle();
    auto log = driver_.topScreenAs<MyBalanceDetailViewController>();
    std::vector<std::string> rows;
    if (!log) return rows;
    auto table = log->tableView();
    // At most four rows are read, enough for two rounds of a top-up and a withdrawal. A test
    // interested in fewer has to shorten the result itself.
    for (long row = 0; row < table->numberOfRowsInSection(0) && row < 4; ++row) {
      auto cell = std::dynamic_pointer_cast<BalanceDetailListTableViewCell>(
          log->tableViewCellForRowAtIndexPath(*table, kit::IndexPath::forRow(row, 0)));
      if (cell) rows.push_back(cell->titleLabel()->text() + " " + cell->moneyLabel()->text());
    }
    return rows;
  }
};

TEST_F(WalletJourneyTest, ATopUpShowsInTheBalanceAndItsLog) {
  const long long before = agent(SampleSeed::kMainAgent).balance;
  logIn(SampleSeed::kMainAgent);
  topUp("500");

  const long long after = agent(SampleSeed::kMainAgent).balance;
  EXPECT_EQ(after, before + 50000) << "the server holds the balance in whole cents";
  const auto entries = entriesOf(SampleSeed::kMainAgent);
  // The server's entries run oldest first, so the new one is at the back, while on the log screen
  // it is at the front.
  EXPECT_EQ(entries.back().kind, SampleMovement::TopUp);
  EXPECT_EQ(entries.back().amount, 50000);
  EXPECT_EQ(entries.back().balanceAfter, after);

  openProfileRow("我的余额");
  auto balance = driver_.topScreenAs<MyBalanceViewController>();
  ASSERT_TRUE(balance);
  EXPECT_EQ(balance->moneyLabel()->text(), "￥" + SampleMoney::text(after));
  EXPECT_EQ(SessionStore::text(SessionStore::shared().money()), SampleMoney::text(after)) << "the session's copy follows";
  const auto rows = balanceLogRows();
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.front(), "余额充值 +500.00");
}

// A top-up reaches the balance only when the payer confirms it on the service's sheet: a
// cancelled or failed payment moves no money, through either service.
TEST_F(WalletJourneyTest, ATopUpIsCreditedOnlyWhenConfirmedOnTheServicesSheet) {
  WeChatPayBridge::zqAdd_registerWeiXinWithAppID("wx0000000000000000");  // as the run command sets it
  const long long start = agent(SampleSeed::kMainAgent).balance;
  logIn(SampleSeed::kMainAgent);
  // credited is in cents. Zero means that the payment was not confirmed, and it also selects which
  // message is expected below.
  struct Case {
    const char* channel;
    const char* answer;
    long long credited;
  };
  const Case cases[] = {
      {"支付宝", "取消", 0}, {"支付宝", "支付失败", 0}, {"支付宝", "确认支付", 1000},
      {"微信", "取消", 0},   {"微信", "支付失败", 0},   {"微信", "确认支付", 2000},
  };
  // Carries the balance across the cases: start, then start + 1000 after the third and start +
  // 3000 after the last. The two refused WeChat payments in between must leave the earlier credit
  // as it is.
  long long expected = start;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.channel) + " " + c.answer);
    // An unconfirmed case still needs an amount to ask for, so it types 10; a credited one types
    // its own, 2000 cents being "20.00".
    ASSERT_NO_FATAL_FAILURE(askToTopUp(c.credited ? SampleMoney::text(c.credited) : "10", c.channel));
    ASSERT_TRUE(answerServiceSheet(driver_, c.answer));
    expected += c.credited;
    if (c.credited) {
      EXPECT_EQ(alertMessage(), "充值成功");
      tapAlertButton("OK");
    } else {
      // A failure is read from the last message and not from an alert, so there is no button to
      // tap here.
      EXPECT_EQ(lastMessage(), "充值失败");
    }
    EXPECT_EQ(agent(SampleSeed::kMainAgent).balance, expected);
    EXPECT_EQ(balanceShown(), "￥" + SampleMoney::text(expected));
  }
  EXPECT_EQ(balanceLogRows().front(), "余额充值 +20.00") << "one entry per confirmed top-up";
}

TEST_F(WalletJourneyTest, ABoundCardTakesAWithdrawal) {
  const SampleAgent lina = agent(SampleSeed::kMainAgent);
  logIn(SampleSeed::kMainAgent);
  openProfileRow("我的银行卡");
  ASSERT_TRUE(driver_.topScreenAs<GetBankCardViewController>());
  EXPECT_TRUE(driver_.isShown("**** **** **** 3445")) << "the card she had";
  ASSERT_TRUE(driver_.tapRightBarItem());
  driver_.pump();
  EXPECT_TRUE(driver_.isShown("李娜")) << "the holder is the account's own name";
  driver_.type("银行卡号", "6214830212345678");
  ASSERT_TRUE(driver_.tap("下一步"));
  driver_.pump();
  auto step2 = driver_.topScreenAs<AddBankStep2ViewController>();
  ASSERT_TRUE(step2) << lastMessage();
  ASSERT_TRUE(driver_.tap(step2->cardTypeView()));
  settle();
  ASSERT_TRUE(driver_.topScreenAs<BankCateListViewController>());
  ASSERT_TRUE(driver_.tap("招商银行"));
  driver_.pump();
  // The same number is used to look up the SMS code in the next step, so the two must match.
  driver_.type("银行预留手机号", lina.mobile);
  ASSERT_TRUE(driver_.tap("下一步"));
  settle();
  auto step3 = driver_.topScreenAs<AddBankStep3ViewController>();
  ASSERT_TRUE(step3);
  driver_.type(step3->verifyTextField(), sample().lastSmsCode(lina.mobile));
  ASSERT_TRUE(driver_.tap("添加"));
  settle();
  EXPECT_EQ(lastMessage(), "添加成功");
  EXPECT_EQ(driver_.navigationStack().size(), 1u) << "back at the profile tab's root";

  const auto bound = sample().inspect([](SampleState& state) { return state.bankCards; });
  // The state's list is not limited to her cards, which is why the owner of the new last one is
  // checked as well.
  ASSERT_EQ(bound.size(), 3u);
  EXPECT_EQ(bound.back().agentId, lina.id);
  EXPECT_EQ(bound.back().number, "6214830212345678");
  EXPECT_EQ(bound.back().bankId, 4) << "招商银行";

  // Index 1 is the second card in her list, after the one she already had.
  withdraw(1, "300", "123456");
  EXPECT_EQ(alertMessage(), "提现成功");
  tapAlertButton("OK");
  EXPECT_EQ(agent(lina.id).balance, lina.balance - 30000);
  const auto entries = entriesOf(lina.id);
  EXPECT_EQ(entries.back().kind, SampleMovement::Withdrawal);
  // Money going out is recorded as a negative amount: 300 withdrawn is -30000.
  EXPECT_EQ(entries.back().amount, -30000);
}

TEST_F(WalletJourneyTest, TheNewPayPasswordIsTheOneThatPays) {
  const SampleAgent lina = agent(SampleSeed::kMainAgent);
  logIn(SampleSeed::kMainAgent);
  openProfileRow("账户安全");
  ASSERT_TRUE(driver_.tap("修改支付密码"));
  driver_.pump();
  auto screen = driver_.topScreenAs<UpdatePayPasswordViewController>();
  ASSERT_TRUE(screen);
  ASSERT_TRUE(driver_.tap(screen->messageButton()));
  settle();
  driver_.type(screen->verifyTextField(), sample().lastSmsCode(lina.mobile));
  driver_.type(screen->codePasswordView()->tf(), "654321");
  ASSERT_TRUE(driver_.tap("完成"));
  settle();
  EXPECT_EQ(lastMessage(), "修改成功");
  // The server keeps the MD5 digest in hex, so the comparison is with the digest of the new
  // password. The agent is read again because lina is a copy from before the change.
  EXPECT_EQ(agent(lina.id).payPasswordDigest, kit::crypto::md5Hex("654321"));
  backToTabRoot();

  // The old password is tried first, so the final balance also shows that the refused attempt took
  // nothing: only 10000 cents are gone after both.
  withdraw(0, "100", "123456");
  EXPECT_EQ(lastMessage(), "支付密码错误") << "the old password no longer pays";
  EXPECT_EQ(agent(lina.id).balance, lina.balance);
  backToTabRoot();
  withdraw(0, "100", "654321");
  EXPECT_EQ(alertMessage(), "提现成功");
  EXPECT_EQ(agent(lina.id).balance, lina.balance - 10000);
}

TEST_F(WalletJourneyTest, TheBalanceToTheCentAfterATopUpAPaymentAndAWithdrawal) {
  const long long lina = SampleSeed::kMainAgent;
  const long long start = agent(lina).balance;
  logIn(lina);

  topUp("1234.56");
  // An amount with odd cents shows that none are lost between the typed text and the server:
  // 1234.56 is 123456.
  const long long afterTopUp = start + 123456;
  EXPECT_EQ(agent(lina).balance, afterTopUp);
  EXPECT_EQ(balanceShown(), "￥" + SampleMoney::text(afterTopUp));

  // Three lip balm boxes at 52.80 (60% of 88.00) and 14.00 freight.
  auto detail = addFromCatalogue("岚芷", "岚芷润唇膏礼盒", "三支装", 3);
  ASSERT_TRUE(detail);
  ASSERT_TRUE(driver_.tap(detail->cartButton()));
  settle();
  auto cart = driver_.topScreenAs<ShopCartViewController>();
  ASSERT_TRUE(cart);
  auto confirmation = checkOutEveryLine(*cart);
  ASSERT_TRUE(confirmation);
  chooseCourier(*confirmation, "顺丰速运（广东省）");
  // 3 × 52.80 = 158.40 for the goods, and the chosen courier's 14.00 brings it to 172.40.
  EXPECT_EQ(confirmation->payAmountLabel()->text(), "172.40");
  payOnSheet(*confirmation, "123456");
  // Read after paying, yet it must show the balance from before the payment, since that is what
  // the payer saw on the sheet.
  EXPECT_EQ(confirmation->payPasswordView()->myMoneyLabel()->text(), "当前余额：" + SampleMoney::text(afterTopUp))
      << "the sheet showed the balance the server held";
  EXPECT_EQ(alertMessage(), "订单支付成功！");
  tapAlertButton("OK");
  const long long afterPayment = afterTopUp - 17240;
  EXPECT_EQ(agent(lina).balance, afterPayment);
  EXPECT_EQ(balanceRowShown(), "￥" + SampleMoney::text(afterPayment));

  withdraw(0, "300", "123456");
  EXPECT_EQ(alertMessage(), "提现成功");
  tapAlertButton("OK");
  const long long afterWithdrawal = afterPayment - 30000;
  EXPECT_EQ(agent(lina).balance, afterWithdrawal);
  EXPECT_EQ(balanceShown(), "￥" + SampleMoney::text(afterWithdrawal));
  EXPECT_EQ(balanceRowShown(), "￥" + SampleMoney::text(afterWithdrawal));

  const auto entries = entriesOf(lina);
  // Guards the unsigned subtractions below, which would wrap around on a shorter list.
  ASSERT_GE(entries.size(), 4u);
  const std::vector<long long> amounts = {entries[entries.size() - 3].amount, entries[entries.size() - 2].amount,
                                          entries.back().amount};
  EXPECT_EQ(amounts, (std::vector<long long>{123456, -17240, -30000}));
  EXPECT_EQ(entries.back().balanceAfter, afterWithdrawal);
  auto rows = balanceLogRows();
  // The helper may return a fourth, older row, which is cut off here. If there were fewer than
  // three, the padding with empty strings would fail the comparison.
  rows.resize(3);
  EXPECT_EQ(rows, (std::vector<std::string>{"余额提现 -300.00", "订单支付 -172.40", "余额充值 +1234.56"}));
}

// The same top-up and withdrawal twice against one server: each leaves its two entries, and
// the log's running balance joins up with the balance the server holds.
TEST_F(WalletJourneyTest, TheSameJourneyTwiceKeepsTheBalanceAndItsLogConsistent) {
  const long long start = agent(SampleSeed::kMainAgent).balance;
  const std::size_t entriesBefore = entriesOf(SampleSeed::kMainAgent).size();
  logIn(SampleSeed::kMainAgent);
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    topUp("200.50");
    withdraw(0, "120", "123456");
    EXPECT_EQ(alertMessage(), "提现成功");
    tapAlertButton("OK");
    backToTabRoot();
    // Each round nets 20050 - 12000 = 8050 cents, so the balance is start + 8050 after the first
    // and start + 16100 after the second.
    EXPECT_EQ(agent(SampleSeed::kMainAgent).balance, start + round * (20050 - 12000));
  }
  const auto entries = entriesOf(SampleSeed::kMainAgent);
  ASSERT_EQ(entries.size(), entriesBefore + 4);
  // Starts from the balance after the last earlier entry, so the account must already have at
  // least one entry before the journey.
  long long running = entries[entriesBefore - 1].balanceAfter;
  for (std::size_t i = entriesBefore; i < entries.size(); ++i) {
    running += entries[i].amount;
    // Each entry's stored balance must equal the previous one plus its own amount, so a skipped or
    // doubled movement shows at the entry where it happens.
    EXPECT_EQ(entries[i].balanceAfter, running);
  }
  EXPECT_EQ(running, agent(SampleSeed::kMainAgent).balance);
  EXPECT_EQ(balanceLogRows(), (std::vector<std::string>{"余额提现 -120.00", "余额充值 +200.50", "余额提现 -120.00",
                                                         "余额充值 +200.50"}));
}

}  // namespace
}  // namespace lz::test
