// Group 5: money. The recharge tab and its channels, the balance and its log, a withdrawal
// with the pay-password sheet, the bank cards with a card's detail and the three steps of
// binding one, and the pay password changed with an SMS code.
#include "ScreenTour.h"
#include "account/AccountSecurityViewController.h"
#include "payment/AddBankCardViewController.h"
#include "payment/AddBankStep2ViewController.h"
#include "payment/AddBankStep3ViewController.h"
#include "payment/BankCateListViewController.h"
#include "payment/ChargeViewController.h"
#include "payment/GetBankCardViewController.h"
#include "payment/GetBankDetailViewController.h"
#include "payment/GetCrashViewController.h"
#include "payment/MyBalanceDetailViewController.h"
#include "payment/MyBalanceViewController.h"
#include "payment/PaymentViewController.h"
#include "payment/UpdatePayPasswordViewController.h"

namespace lz::test {
namespace {

using WalletTour = ScreenTour;

// One login carries through all the steps, and the agent is kept in a local because her mobile
// number is needed again for the bank card and for reading both SMS codes. The order matters: taps
// by title act on the screen that the step before left on top.
TEST_F(WalletTour, BalanceRechargeWithdrawalAndBankCards) {
  startGroup("5-wallet");
  const SampleAgent lina = agent(SampleSeed::kMainAgent);
  logIn(lina.id);

  auto charge = showTabRoot<ChargeViewController>(kRechargeTab);
  ASSERT_TRUE(charge);
  driver_.type(charge->priceTextField(), "500");
  endTyping();
  capture<ChargeViewController>();
  ASSERT_TRUE(driver_.tap(charge->alipayView()));
  settle();
  capture<PaymentViewController>();
  ASSERT_TRUE(driver_.tapBack());
  settle();

  openProfileRow("我的余额");
  capture<MyBalanceViewController>();
  ASSERT_TRUE(driver_.tapRightBarItem());  // "余额明细"
  settle();
  capture<MyBalanceDetailViewController>();
  ASSERT_TRUE(driver_.tapRightBarItem());  // the calendar
  capture<MyBalanceDetailViewController>("月份");
  // The month picker is left open here; this single step back has to lead to the balance screen,
  // where 提现 is tapped next.
  ASSERT_TRUE(driver_.tapBack());
  settle();
  ASSERT_TRUE(driver_.tap("提现"));
  settle();
  auto withdrawal = driver_.topScreenAs<GetCrashViewController>();
  ASSERT_TRUE(withdrawal);
  ASSERT_TRUE(driver_.tap(withdrawal->bankCardView()));
  settle();
  // The same controller class serves for choosing a card and for managing cards, so this capture
  // gets its own name to stay apart from the unnamed one below.
  capture<GetBankCardViewController>("选择银行卡");
  auto cards = driver_.topScreenAs<GetBankCardViewController>();
  ASSERT_TRUE(driver_.tap(cards->bankCollectionView()->cellForItemAtIndexPath(kit::IndexPath::forItem(0, 0))));
  settle();
  driver_.type("建议提现100元以上金额", "300");
  endTyping();
  capture<GetCrashViewController>();
  ASSERT_TRUE(driver_.tap("确认提现"));
  // The password sheet belongs to the withdrawal screen, so it is reached through the pointer
  // taken before the card list was opened over it.
  driver_.type(withdrawal->payPasswordView()->codePasswordView()->tf(), "123");
  capture<GetCrashViewController>("支付密码");

  openProfileRow("我的银行卡");
  capture<GetBankCardViewController>();
  // Fetched again because this card list was opened from the profile. Tapping its first card leads
  // to the card's detail, while the same tap during the withdrawal chose the card and went back.
  cards = driver_.topScreenAs<GetBankCardViewController>();
  ASSERT_TRUE(cards);
  ASSERT_TRUE(driver_.tap(cards->bankCollectionView()->cellForItemAtIndexPath(kit::IndexPath::forItem(0, 0))));
  settle();
  capture<GetBankDetailViewController>();
  ASSERT_TRUE(driver_.tapBack());
  settle();
  ASSERT_TRUE(driver_.tapRightBarItem());
  driver_.pump();
  driver_.type("银行卡号", "6214830212345678");
  endTyping();
  capture<AddBankCardViewController>();
  ASSERT_TRUE(driver_.tap("下一步"));
  driver_.pump();
  auto step2 = driver_.topScreenAs<AddBankStep2ViewController>();
  ASSERT_TRUE(step2);
  ASSERT_TRUE(driver_.tap(step2->cardTypeView()));
  settle();
  capture<BankCateListViewController>();
  ASSERT_TRUE(driver_.tap("招商银行"));
  driver_.pump();
  driver_.type("银行预留手机号", lina.mobile);
  endTyping();
  capture<AddBankStep2ViewController>();
  ASSERT_TRUE(driver_.tap("下一步"));
  settle();
  auto step3 = driver_.topScreenAs<AddBankStep3ViewController>();
  ASSERT_TRUE(step3);
  // Nothing on this screen is tapped to ask for a code, so it must have gone out by the time step
  // 3 settled. It is looked up by number, hence the same mobile typed in step 2.
  driver_.type(step3->verifyTextField(), sample().lastSmsCode(lina.mobile));
  endTyping();
  capture<AddBankStep3ViewController>();

  openProfileRow("账户安全");
  capture<AccountSecurityViewController>();
  ASSERT_TRUE(driver_.tap("修改支付密码"));
  driver_.pump();
  auto payPassword = driver_.topScreenAs<UpdatePayPasswordViewController>();
  ASSERT_TRUE(payPassword);
  // The code has to be requested before it is read below; otherwise the last one for this number
  // would still be that of the card binding.
  ASSERT_TRUE(driver_.tap(payPassword->messageButton()));
  settle();
  driver_.type(payPassword->verifyTextField(), sample().lastSmsCode(lina.mobile));
  driver_.type(payPassword->codePasswordView()->tf(), "6543");
  endTyping();
  capture<UpdatePayPasswordViewController>();
}

}  // namespace
}  // namespace lz::test
