/*
 * Walks the change-of-number screen through its two steps: requesting a code for a new number,
 * then saving the number with that code. requestCode scripts a reply whose result is the code
 * itself, and save types a code and taps the save button. The screen compares the typed code with
 * the received one before it sends the change, so a test sees either an alert or a request at the
 * server. The countdown moves when a test advances the driver's clock.
 */
#include "account/EditPhoneViewController.h"

#include "AccountScreenTest.h"

namespace lz::test {
namespace {

class EditPhoneViewControllerTest : public AccountScreenTest {
 protected:
  // The code is any JSON value, because its type also decides whether typed text can match it.
  std::shared_ptr<EditPhoneViewController> requestCode(const kit::Json& code) {
    auto screen = open<EditPhoneViewController>();
    reply("POST", "sendNewMobileCode", {{"done", true}, {"result", code}});
    driver_.type("请输入新的手机号码", "13912345678");
    driver_.tap("发送验证码");
    settle();
    return screen;
  }

  void save(const std::string& code) {
    // An empty code leaves the field untouched, which gives the case where nothing was typed.
    if (!code.empty()) driver_.type("请输入验证码", code);
    driver_.tap("保   存");
    settle();
  }
};

TEST_F(EditPhoneViewControllerTest, TheCodeGoesOnlyToAnElevenCharacterNumber) {
  open<EditPhoneViewController>();
  driver_.type("请输入新的手机号码", "1391234567");
  driver_.tap("发送验证码");
  settle();
  EXPECT_EQ(lastMessage(), "请输入正确的手机号");
  EXPECT_TRUE(requestsTo("sendNewMobileCode").empty());
}

TEST_F(EditPhoneViewControllerTest, AReceivedCodeStartsTheCountdown) {
  auto screen = requestCode("Ab12");
  auto sent = requestsTo("sendNewMobileCode");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].formValue("mobile"), "13912345678");
  EXPECT_EQ(sent[0].formValue("token"), kToken);
  EXPECT_TRUE(screen->verifyTextField()->isFirstResponder());

  auto button = screen->messageButton();
  driver_.advance(1);
  EXPECT_EQ(button->currentTitle(), "59秒后再次获取");
  EXPECT_EQ(button->backgroundColor(), kit::Color::rgb(195, 195, 195));
  EXPECT_FALSE(button->isUserInteractionEnabled());
  // One second has already passed, so 59 more make 60 and the title reaches 0. It takes tick 61 to
  // restore the colour and the taps.
  driver_.advance(59);
  EXPECT_EQ(button->currentTitle(), "0秒后再次获取");
  driver_.advance(1);
  EXPECT_EQ(button->currentTitle(), "再次获取验证码");
  EXPECT_EQ(button->backgroundColor(), kit::Color::rgb(56, 200, 232));
  EXPECT_TRUE(button->isUserInteractionEnabled());
}

TEST_F(EditPhoneViewControllerTest, SavingChecksTheNumberThenTheCode) {
  struct Case {
    kit::Json received;
    const char* phoneAppended;  // typed after the eleven digits
    const char* typed;
    const char* alert;  // nothing: sent
  };
  const Case cases[] = {
      {"Ab12", "9", "Ab12", "请输入正确的手机号码"},
      {"Ab12", "", "", "验证码错误"},
      {"Ab12", "", "  ", "验证码错误"},
      {"Ab12", "", "Ab13", "验证码错误"},
      {"Ab12", "", "aB12", nullptr},
      {4821, "", "4821", nullptr},
      {kit::Json(), "", "null", "验证码错误"},  // a reply without a code matches nothing
      {true, "", "1", "验证码错误"},            // nor does one whose code is no text or number
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + " vs " + c.received.dump());
    // Without this, the request of an earlier accepted case would still be counted in the next
    // one.
    server_.clearRequests();
    auto screen = requestCode(c.received);
    if (*c.phoneAppended) {
      // The field is found by the text it now holds. With the 9 appended the number has twelve
      // characters and is refused although its code is right.
      driver_.type("13912345678", c.phoneAppended);
    }
    reply("POST", "user/mobile", {{"done", true}});
    save(c.typed);
    auto sent = requestsTo("user/mobile");
    if (c.alert) {
      EXPECT_EQ(shownAlert(), std::make_pair(std::string("提示"), std::string(c.alert)));
      EXPECT_TRUE(sent.empty());
      driver_.pressAlertButton("OK");
    } else {
      ASSERT_EQ(sent.size(), 1u);
      // The form carries aB12 as typed, not the received Ab12: letter case is ignored in the
      // comparison but kept in what is sent.
      EXPECT_EQ(sent[0].form, (TestServer::Pairs{{"mobile", "13912345678"}, {"mobile_code", c.typed}}));
      EXPECT_EQ(lastMessage(), "修改成功");
      EXPECT_EQ(driver_.navigationStack().size(), 1u);
    }
  }
}

TEST_F(EditPhoneViewControllerTest, NoCodeRequestedMeansNoCodeMatches) {
  open<EditPhoneViewController>();
  driver_.type("请输入新的手机号码", "13912345678");
  save("1234");
  EXPECT_EQ(shownAlert(), std::make_pair(std::string("提示"), std::string("验证码错误")));
}

}  // namespace
}  // namespace lz::test
