#include "PaymentScreenTest.h"
#include "app/ObjectHelper.h"
#include "app/records/SessionStore.h"
#include "kit/ui/CollectionView.h"
#include "payment/GetBankCardViewController.h"
#include "payment/GetCrashViewController.h"
#include "payment/UpdatePayPasswordViewController.h"

#include <string>

namespace lz::test {
namespace {

class WithdrawalTest : public PaymentScreenTest {
 protected:
  void SetUp() override {
    PaymentScreenTest::SetUp();
    reply("GET", "userBank",
          {{"done", true},
           {"result", kit::Json::array({{{"id", "07"}, {"card_number", "6222 **** 0007"}},
                                        {{"id", 9}, {"card_number", "6222 **** 0009"}}})}});
  }
  void pickCard(long index) {
    driver_.tap(driver_.topScreenAs<GetCrashViewController>()->bankCardView());
    settle();
    auto list = driver_.topScreenAs<GetBankCardViewController>();
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->isSelected());
    auto cell = list->bankCollectionView()->cellForItemAtIndexPath(kit::IndexPath::forItem(index, 0));
    ASSERT_TRUE(cell);
    driver_.tap(cell);
    driver_.pump();
  }
  void showSheet(const std::string& amount) {
    if (!amount.empty()) driver_.type("建议提现100元以上金额", amount);
    driver_.tap("确认提现");
    driver_.advance(PayPasswordView::kSlideDuration);
    driver_.pump();
  }
};

TEST_F(WithdrawalTest, TheCardIsCheckedFirstThenTheAmount) {
  auto screen = open<GetCrashViewController>();
  EXPECT_EQ(screen->title(), "提现");
  struct Case {
    bool withCard;
    const char* amount;
    const char* alert;  // nothing: the sheet comes up
  };
  const Case cases[] = {
      {false, "abc", "请选择银行"}, {false, "", "请选择银行"}, {true, "12.5", "只能输入整数数字"},
      {true, "-3", "只能输入整数数字"}, {true, "１００", "只能输入整数数字"}, {true, "", nullptr}, {true, "80", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.amount);
    if (c.withCard && !screen->cardId()) pickCard(0);
    screen->crashTF()->setText("");
    showSheet(c.amount);
    if (c.alert) {
      EXPECT_EQ(shownAlert(), alertOf("提示", c.alert));
      driver_.pressAlertButton("OK");
      EXPECT_EQ(screen->payPasswordView()->frame().y(), 0.0) << "the sheet stays away";
    } else {
      EXPECT_FALSE(driver_.alert());
      EXPECT_EQ(screen->payPasswordView()->frame().y(), 0.0);
      EXPECT_TRUE(driver_.isShown("余额支付"));
      EXPECT_EQ(screen->payPasswordView()->payMoneyLabel()->text(), c.amount);
      screen->closePayView();
      driver_.advance(PayPasswordView::kSlideDuration);
    }
  }
}

TEST_F(WithdrawalTest, APickedCardShowsItsNumberAndSendsItsId) {
  auto screen = open<GetCrashViewController>();
  driver_.tap("选择银行卡");
  settle();
  ASSERT_TRUE(driver_.topScreenAs<GetBankCardViewController>()) << "a tap on the caption opens the list";
  driver_.tapBack();
  pickCard(1);
  EXPECT_EQ(driver_.topScreen(), screen);
  EXPECT_TRUE(driver_.isShown("6222 **** 0009"));
  EXPECT_EQ(screen->cardId(), "9");
  driver_.tap("6222 **** 0009");  // the row under the number opens the list again
  settle();
  ASSERT_TRUE(driver_.topScreenAs<GetBankCardViewController>());
  driver_.tapBack();
  pickCard(0);
  EXPECT_EQ(screen->cardId(), "7") << "the id read as a number";
  EXPECT_TRUE(driver_.isShown("6222 **** 0007"));
}

TEST_F(WithdrawalTest, ConfirmSendsTheDigestOfTheTypedPasswordOncePerConfirm) {
  SessionStore::shared().setMoney(kit::Json("300.5"));
  auto screen = open<GetCrashViewController>();
  pickCard(0);
  showSheet("100");
  EXPECT_TRUE(driver_.isShown("当前余额：300.5"));
  auto sheet = screen->payPasswordView();
  screen->crashTF()->setText("5");
  driver_.tap(screen->getCrashButton());
  EXPECT_EQ(sheet->payMoneyLabel()->text(), "100") << "the sheet keeps touches from the screen beneath";
  screen->crashTF()->setText("100");

  reply("POST", "user/withdraw", {{"done", false}, {"error", {{"message", "支付密码错误"}}}});
  EXPECT_EQ(progressWhile([&] { driver_.tap("确认支付"); }), "处理中...");
  auto sent = requestsTo("user/withdraw");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sorted(sent[0].form), (TestServer::Pairs{{"bank_id", "7"}, {"money", "100"},
                                                     {"pay_password", ObjectHelper::md5StringForString("")}}));
  EXPECT_EQ(sent[0].queryValue("token"), kToken);
  EXPECT_EQ(lastMessage(), "支付密码错误");
  EXPECT_EQ(sheet->frame().y(), 0.0) << "the sheet stays up";

  driver_.type(sheet->codePasswordView()->tf(), "123456");
  EXPECT_FALSE(driver_.isKeyboardVisible()) << "the sixth digit closes the keyboard";
  reply("POST", "user/withdraw", TestServer::Reply{500, "application/json", "{}", 0});
  driver_.tap("确认支付");
  settle();
  EXPECT_EQ(requestsTo("user/withdraw").back().formValue("pay_password"), ObjectHelper::md5StringForString("123456"));
  EXPECT_EQ(lastMessage(), "支付密码错误") << "a failure says nothing";
  EXPECT_EQ(driver_.topScreen(), screen);

  server_.clearRequests();
  replyHeld("POST", "user/withdraw", {{"done", true}});
  tapTwiceWhileTheReplyIsHeld("user/withdraw", [&] { driver_.tap("确认支付"); });
  releaseHeldAndSettle();
  EXPECT_EQ(requestsTo("user/withdraw").size(), 1u);
  EXPECT_EQ(shownAlert(), alertOf("提示", "提现成功"));
  EXPECT_EQ(driver_.navigationStack().size(), 1u);
}

TEST_F(WithdrawalTest, TheSheetClosesKeepingItsDigitsAndItsForgotButtonOpensThePayPasswordScreen) {
  auto screen = open<GetCrashViewController>();
  pickCard(0);
  showSheet("200");
  driver_.type(screen->payPasswordView()->codePasswordView()->tf(), "12");
  driver_.tap(screen->payPasswordView()->cancelButton());
  driver_.advance(PayPasswordView::kSlideDuration);
  driver_.pump();
  EXPECT_FALSE(driver_.tap("确认支付"));
  showSheet("");
  EXPECT_EQ(screen->payPasswordView()->codePasswordView()->password(), "12");
  driver_.tap("忘记密码？");
  EXPECT_TRUE(driver_.topScreenAs<UpdatePayPasswordViewController>());
}

}  // namespace
}  // namespace lz::test
