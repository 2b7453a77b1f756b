/*
 * Walks through binding a bank card: holder and card number, then bank and phone, then the code
 * sent to that phone. Each step hands its values to the next screen, and the last one sends them
 * together to userBank/add. The holder comes from the session and the bank from a separate list
 * screen. Step three requests its code as soon as it opens, so the sendBankCode reply must be
 * scripted before anything leads there. Its countdown runs on the driver's clock, which the tests
 * move forward by hand.
 */
#include "PaymentScreenTest.h"
#include "app/records/SessionStore.h"
#include "kit/ui/TableView.h"
#include "payment/AddBankCardViewController.h"
#include "payment/AddBankStep2ViewController.h"
#include "payment/AddBankStep3ViewController.h"
#include "payment/BankCateListViewController.h"
#include "payment/GetBankCardViewController.h"

#include <string>

namespace lz::test {
namespace {

class BankBindingTest : public PaymentScreenTest {
 protected:
  void SetUp() override {
    PaymentScreenTest::SetUp();
    SessionStore::shared().setUserName(kit::Json("王芳"));
    // The ids come as a number, as text with a leading zero and not at all, which are the three
    // forms the bank choice has to cope with.
    reply("GET", "bankGroup",
          {{"done", true},
           {"result", kit::Json::array({{{"id", 7}, {"name", "工商银行"}, {"logo", "https://img.example/i.png"}},
                                        {{"id", "012"}, {"name", "农业银行"}}, {{"name", "无编号银行"}}})}});
  }

  // Opens step three directly with fixed values. sentCode is the raw result of the send, so a case
  // can pass null or an object as well as a code.
  std::shared_ptr<AddBankStep3ViewController> step3(const kit::Json& sentCode) {
    reply("POST", "sendBankCode", {{"done", true}, {"result", sentCode}});
    auto screen = std::make_shared<AddBankStep3ViewController>();
    screen->setName("王芳");
    screen->setCard("6222 0001");
    screen->setPhone("13900000000");
    screen->setCateId("7");
    return open(screen);
  }
  // Needs step two on top, and leads back to it. The ASSERT ends this helper alone, so the calling
  // test goes on after a failure.
  void chooseBank(const char* name) {
    driver_.tap(driver_.topScreenAs<AddBankStep2ViewController>()->cardTypeView());
    settle();
    ASSERT_TRUE(driver_.topScreenAs<BankCateListViewController>());
    driver_.tap(name);
    driver_.pump();
  }
  void toStep2(const std::string& card = "6222 0001") {
    open<AddBankCardViewController>();
    driver_.type("银行卡号", card);
    driver_.tap("下一步");
    driver_.pump();
  }
};

TEST_F(BankBindingTest, StepOneNeedsTheHolderAndACardNumber) {
  auto screen = open<AddBankCardViewController>();
  EXPECT_EQ(screen->title(), "我的银行卡");
  EXPECT_EQ(screen->nameTextField()->text(), "王芳");
  driver_.tap("下一步");
  EXPECT_EQ(lastMessage(), "请输入银行卡号");
  // One digit between spaces is enough, since the check only refuses a blank number; no length or
  // format is checked here.
  driver_.type("银行卡号", " 6 ");
  driver_.tap("下一步");
  driver_.pump();
  auto step2 = driver_.topScreenAs<AddBankStep2ViewController>();
  ASSERT_TRUE(step2);
  EXPECT_EQ(step2->name(), "王芳");
  EXPECT_EQ(step2->card(), " 6 ") << "handed on as typed";

  // The field takes no typing, so a session without a usable name blocks the binding at this step.
  for (const char* holder : {"", "   "}) {
    driver_.show(nullptr);
    SessionStore::shared().setUserName(kit::Json(holder));
    auto blank = open<AddBankCardViewController>();
    EXPECT_FALSE(driver_.type(blank->nameTextField(), "李四")) << "the holder cannot be typed";
    driver_.type("银行卡号", "6222");
    driver_.tap("下一步");
    EXPECT_EQ(lastMessage(), "请输入持卡人姓名");
    EXPECT_EQ(driver_.topScreen(), blank);
  }
}

TEST_F(BankBindingTest, StepTwoNeedsABankThenAnElevenCharacterPhone) {
  toStep2();
  auto step2 = driver_.topScreenAs<AddBankStep2ViewController>();
  ASSERT_TRUE(step2);
  driver_.tap("下一步");
  EXPECT_EQ(lastMessage(), "请选择卡类型") << "the bank is checked first";
  chooseBank("工商银行");
  EXPECT_EQ(driver_.topScreen(), step2);
  EXPECT_EQ(step2->cateLabel()->text(), "工商银行");
  // Ten and twelve characters, one either side of the required eleven.
  for (const char* phone : {"1390000000", "139000000001"}) {
    step2->phoneTextField()->setText(phone);
    driver_.tap("下一步");
    EXPECT_EQ(lastMessage(), "请输入正确的手机号码") << phone;
  }
  // Eleven letters pass, because the length is checked and not the digits.
  step2->phoneTextField()->setText("abcdefghijk");
  // Step three sends on entry, so its reply has to be in place before this tap.
  reply("POST", "sendBankCode", {{"done", true}, {"result", "1"}});
  driver_.tap("下一步");
  settle();
  auto step3 = driver_.topScreenAs<AddBankStep3ViewController>();
  ASSERT_TRUE(step3);
  EXPECT_EQ(step3->name(), "王芳");
  EXPECT_EQ(step3->card(), "6222 0001");
  EXPECT_EQ(step3->phone(), "abcdefghijk");
  EXPECT_EQ(step3->cateId(), "7");
}

TEST_F(BankBindingTest, TheChosenBanksIdIsReadAsANumber) {
  struct Case {
    const char* bank;
    const char* id;
  };
  // The id goes through a number on its way: "012" becomes "12", and a bank without an id becomes
  // "0".
  const Case cases[] = {{"工商银行", "7"}, {"农业银行", "12"}, {"无编号银行", "0"}};
  toStep2();
  auto step2 = driver_.topScreenAs<AddBankStep2ViewController>();
  for (const auto& c : cases) {
    chooseBank(c.bank);
    EXPECT_EQ(step2->cateId(), c.id) << c.bank;
    EXPECT_EQ(step2->cateLabel()->text(), c.bank);
  }
  driver_.tap(step2->cardTypeView());
  settle();
  auto list = driver_.topScreenAs<BankCateListViewController>();
  ASSERT_TRUE(list);
  EXPECT_EQ(list->title(), "银行卡类别");
  driver_.tapBack();
  // "0" is still the id of the last bank chosen in the loop.
  EXPECT_EQ(step2->cateId(), "0") << "leaving the list changes nothing";
}

TEST_F(BankBindingTest, TheBankListKeepsWhatItHasWhenTheReplyIsNoList) {
  struct Case {
    const char* name;
    kit::Json reply;
    std::size_t rows;
    const char* message;
  };
  const Case cases[] = {
      {"no list", {{"done", true}, {"result", {{"id", 1}}}}, 0, ""},
      {"refused", {{"done", false}, {"error", {{"message", "暂不支持"}}}}, 0, "暂不支持"},
      {"failed", nullptr, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A null reply marks the case in which the server itself fails.
    if (c.reply.is_null()) {
      reply("GET", "bankGroup", TestServer::Reply{500, "application/json", "{}", 0});
    } else {
      reply("GET", "bankGroup", c.reply);
    }
    auto list = open<BankCateListViewController>();
    EXPECT_EQ(list->cateArray().size(), c.rows);
    EXPECT_EQ(lastMessage(), c.message);
    // The next case may expect no message right after one that showed a refusal, so time passes
    // and the screen goes first.
    driver_.advance(5);
    driver_.show(nullptr);
  }
}

TEST_F(BankBindingTest, OnlyTheCodeAsTheServerSentItMatches) {
  struct Case {
    const char* name;
    kit::Json sent;
    const char* typed;
    const char* alert;          // nothing: the card is bound
    const char* mobileCode;
  };
  // The code is compared as text: "012345" does not match "12345", and the number 12345 matches
  // its own digits. The cases typed as "0" guard against reading "abc" or null as zero, which
  // would let that entry through. Blank input gets its own message, before any comparison.
  const Case cases[] = {
      {"text with a leading zero", "012345", "012345", nullptr, "012345"},
      {"the leading zero dropped", "012345", "12345", "输入的验证码有误", nullptr},
      {"a number", 12345, "12345", nullptr, "12345"},
      {"no number", "abc", "0", "输入的验证码有误", nullptr},
      {"letters match exactly", "abc", "abc", nullptr, "abc"},
      {"null is no code", nullptr, "0", "输入的验证码有误", nullptr},
      {"an object is no code", {{"code", 1}}, "1", "输入的验证码有误", nullptr},
      {"a trailing space", "4821", "4821 ", "输入的验证码有误", nullptr},
      {"blank", "4821", "  ", "请输入验证码", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server_.clearRequests();
    auto screen = step3(c.sent);
    // Refused on purpose: the message proves that the reply arrived, and the screen stays open for
    // the next steps of the case.
    reply("POST", "userBank/add", {{"done", false}, {"error", {{"message", "卡号有误"}}}});
    driver_.type(screen->verifyTextField(), c.typed);
    driver_.tap("添加");
    settle();
    auto bound = requestsTo("userBank/add");
    // A code that does not match stops on the phone, without a request to bind.
    if (c.alert) {
      EXPECT_EQ(shownAlert(), alertOf("", c.alert));
      EXPECT_TRUE(bound.empty());
      driver_.pressAlertButton("OK");
    } else {
      ASSERT_EQ(bound.size(), 1u);
      // The card number keeps its space and the code is sent as text, even where the server gave a
      // number.
      EXPECT_EQ(sorted(bound[0].form),
                (TestServer::Pairs{{"bank_group_id", "7"}, {"card_number", "6222 0001"}, {"mobile_code", c.mobileCode},
                                   {"name", "王芳"}, {"phone_number", "13900000000"}, {"token", kToken}}));
      EXPECT_EQ(lastMessage(), "卡号有误");
    }
    // Longer than the countdown of 61 seconds, so that it has run out before the next case opens.
    driver_.advance(70);
    driver_.show(nullptr);
  }
}

TEST_F(BankBindingTest, TheCodeIsSentOnEntryAndTheButtonCountsDownOnce) {
  reply("POST", "sendBankCode", {{"done", true}, {"result", "4821"}});
  auto screen = std::make_shared<AddBankStep3ViewController>();
  screen->setPhone("13900000000");
  // Held so that the progress text and the locked button can be seen while the send runs.
  server_.hold();
  navigation_ = std::make_shared<kit::NavigationController>(std::make_shared<BaseViewController>());
  driver_.show(navigation_);
  navigation_->pushViewController(screen, false);
  driver_.pump();
  ASSERT_TRUE(server_.waitForRequests(1));
  EXPECT_EQ(driver_.progressText(), "发送中...");
  EXPECT_FALSE(screen->sendMessageButton()->isUserInteractionEnabled()) << "no touch while the send runs";
  server_.releaseAll();
  settle();
  EXPECT_TRUE(driver_.isShown("请输入手机13900000000收到的短信校验码"));
  EXPECT_EQ(sorted(requestsTo("sendBankCode")[0].form), (TestServer::Pairs{{"mobile", "13900000000"}, {"token", kToken}}));

  auto button = screen->sendMessageButton();
  // Between the end of the send and the first tick the button can be tapped, which is the gap the
  // next steps use.
  EXPECT_TRUE(button->isUserInteractionEnabled());
  driver_.advance(0.5);
  reply("POST", "sendBankCode", {{"done", true}, {"result", "9999"}});
  driver_.tap("获取验证码");  // before the first tick: sends again, restarting the one countdown
  settle();
  EXPECT_EQ(screen->verifyCode(), kit::Json("9999"));
  // One second after the second send the title must read 59. Had the first countdown gone on as
  // well, its tick would have taken the shared count to 58.
  driver_.advance(1);
  EXPECT_EQ(button->currentTitle(), "59秒后重发");
  EXPECT_EQ(button->currentTitleColor(), kit::Color::rgb(191, 191, 191));
  EXPECT_FALSE(button->isUserInteractionEnabled());
  // The sixtieth tick shows 0 and still locks the button; one more brings back title, colour and
  // touch.
  driver_.advance(59);
  EXPECT_EQ(button->currentTitle(), "0秒后重发");
  driver_.advance(1);
  EXPECT_EQ(button->currentTitle(), "获取验证码");
  EXPECT_EQ(button->currentTitleColor(), kit::Color::blackColor());
  EXPECT_TRUE(button->isUserInteractionEnabled());
  EXPECT_TRUE(screen->verifyTextField()->isFirstResponder());

  // After a refusal the button must stay usable, or the user could not ask for another code.
  reply("POST", "sendBankCode", {{"done", false}, {"error", {{"message", "发送失败"}}}});
  driver_.tap("获取验证码");
  settle();
  EXPECT_EQ(lastMessage(), "发送失败");
  EXPECT_EQ(screen->verifyCode(), kit::Json("9999")) << "a refused send keeps the code";
  EXPECT_TRUE(button->isUserInteractionEnabled());
}

TEST_F(BankBindingTest, ABindingIsSentOnceAndReturnsToTheRoot) {
  reply("GET", "userBank", {{"done", true}, {"result", kit::Json::array()}});
  open<GetBankCardViewController>();
  driver_.tapRightBarItem();
  driver_.type("银行卡号", "6222 0001");
  driver_.tap("下一步");
  driver_.pump();
  chooseBank("工商银行");
  driver_.type("银行预留手机号", "13900000000");
  // The code comes as a number here and is typed as text below.
  reply("POST", "sendBankCode", {{"done", true}, {"result", 4821}});
  driver_.tap("下一步");
  settle();
  auto step3 = driver_.topScreenAs<AddBankStep3ViewController>();
  ASSERT_TRUE(step3);
  // The root, the card list and the three steps.
  EXPECT_EQ(driver_.navigationStack().size(), 5u);

  driver_.type(step3->verifyTextField(), "4821");
  replyHeld("POST", "userBank/add", {{"done", true}});
  // The second tap falls while the first binding is still unanswered. It must not send again, or
  // the card could be added twice.
  tapTwiceWhileTheReplyIsHeld(
      "userBank/add",
      [&] {
        driver_.tap("添加");
        EXPECT_EQ(driver_.progressText(), "保存中...");
      },
      [&] { driver_.tap("添加"); });
  releaseHeldAndSettle();
  EXPECT_EQ(requestsTo("userBank/add").size(), 1u);
  EXPECT_EQ(lastMessage(), "添加成功");
  // Success closes the steps and the card list together, down to the root.
  EXPECT_EQ(driver_.navigationStack().size(), 1u);
}

}  // namespace
}  // namespace lz::test
