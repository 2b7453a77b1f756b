// A new agent registers under an invitation code: the SMS code, both passwords and the code on
// the first step, the personal data on the second, on to the first order.
#include "JourneyTest.h"
#include "account/RegisterStep2ViewController.h"
#include "account/RegisterViewController.h"
#include "account/VipRegisterViewController.h"
#include "goods/FirstGoodsViewController.h"
#include "kit/foundation/Crypto.h"

#include <algorithm>
#include <optional>

namespace lz::test {
namespace {

// A journey fills the first step through the real screens, taking the SMS code from the sample
// server in place of a phone. The kind of invitation code then decides which second step opens,
// and both kinds end on the first-order goods. What the screens sent is checked afterwards in the
// server's state, where the new agent is looked up by mobile number, since the id is given out
// only during the registration.
class RegistrationJourneyTest : public JourneyTest {
 protected:
  // Step 1 as a newcomer fills it in, with the code the SMS brought.
  void fillFirstStep(const std::string& mobile, const std::string& inviteCode) {
    ASSERT_TRUE(driver_.tap("新人？点击注册"));
    driver_.pump();
    ASSERT_TRUE(driver_.topScreenAs<RegisterViewController>());
    driver_.type("请输入手机号码", mobile);
    ASSERT_TRUE(driver_.tap("发送验证码"));
    settle();
    const std::string code = sample().lastSmsCode(mobile);
    // An empty text is what the server answers when it has no code for the number, so the length
    // check stops the step before a blank code is typed in.
    ASSERT_EQ(code.size(), 6u) << "the server sent a code to " << mobile;
    driver_.type("请输入验证码", code);
    driver_.type("请输入密码", "lz2026ab");
    driver_.type("请输入6位数字支付密码", "246810");
    driver_.type("请输入邀请码", inviteCode);
    // The helper ends with the tap and does not judge the answer, because the journeys expect
    // different ones: an alert with level and superior for a fresh code, a refusal for a used one.
    ASSERT_TRUE(driver_.tap("下一步"));
    settle();
  }

  // Returns a copy, since a pointer into the state must not be used once inspect has let go of the
  // lock. An unknown mobile gives nullopt, which the second journey relies on to show that nobody
  // was registered.
  std::optional<SampleAgent> agentWithMobile(const std::string& mobile) {
    return sample().inspect([&](SampleState& state) -> std::optional<SampleAgent> {
      const SampleAgent* found = state.agentByMobile(mobile);
      return found ? std::optional<SampleAgent>(*found) : std::nullopt;
    });
  }

  // The id of the agent who used the code, or -1 if the server has no such code. The LL suffix is
  // needed: both returns of the lambda must have the same type for it to be deduced.
  long long codeUsedBy(const std::string& code) {
    return sample().inspect([&](SampleState& state) {
      for (const auto& invite : state.inviteCodes) {
        if (invite.code == code) return invite.usedBy;
      }
      return -1LL;
    });
  }
};

TEST_F(RegistrationJourneyTest, ANewAgentRegistersUnderAnInvitationCodeThroughEveryStep) {
  const std::string mobile = "13912340001";
  startApp();
  fillFirstStep(mobile, SampleSeed::kInviteCode);
  // The first step already resolves the code into a level and a superior. The same two facts are
  // checked later in the server's record, as level 4 and the main agent's id.
  EXPECT_EQ(alertMessage(), "您注册的级别是：特约代理，上级是：李娜");
  tapAlertButton("OK");
  ASSERT_TRUE(driver_.topScreenAs<RegisterStep2ViewController>());

  driver_.type("请输入真实姓名", "周杰");
  // The choice travels as a code, not as its caption: this tap is what makes the record's sex "2"
  // below.
  ASSERT_TRUE(driver_.tap("女"));
  driver_.type("请输入身份证号码", "440305199805051234");
  driver_.type("请输入身份证地址", "广东省深圳市南山区桃园路1号");
  driver_.type("请输入现居地址", "广东省深圳市南山区科苑路8号");
  driver_.type("请输入微信号", "zhoujie_sz");
  driver_.type("请输入微信名", "阿杰");
  ASSERT_TRUE(driver_.tap("下一步"));
  settle();
  EXPECT_EQ(alertMessage(), "请完成第一笔订单");
  tapAlertButton("OK");
  EXPECT_TRUE(driver_.topScreenAs<FirstGoodsViewController>()) << "on to the first order";

  const auto registered = agentWithMobile(mobile);
  ASSERT_TRUE(registered) << "the server holds the new agent";
  EXPECT_EQ(registered->parentId, SampleSeed::kMainAgent) << "under the code's owner";
  EXPECT_EQ(registered->level, 4);
  EXPECT_EQ(registered->name, "周杰");
  EXPECT_EQ(registered->sex, "2");
  EXPECT_EQ(registered->wechatName, "阿杰");
  // The server's record holds MD5 digests, so the passwords typed in the first step are hashed
  // here before comparing. Changing them in fillFirstStep means changing them here too.
  EXPECT_EQ(registered->passwordDigest, kit::crypto::md5Hex("lz2026ab"));
  EXPECT_EQ(registered->payPasswordDigest, kit::crypto::md5Hex("246810"));
  EXPECT_FALSE(registered->firstOrderPaid);
  EXPECT_EQ(codeUsedBy(SampleSeed::kInviteCode), registered->id) << "the code is used up";
  EXPECT_EQ(sample().lastSmsCode(mobile), "") << "and so is the SMS code";

  EXPECT_EQ(sessionToken(), registered->token) << "the app holds the new agent's session";
  EXPECT_EQ(SessionStore::text(SessionStore::shared().levelName()), "特约代理");
  // Holding a token is not enough to skip the welcome screen: the session above is complete, yet
  // the unpaid first order still keeps the answer true.
  EXPECT_TRUE(AppDelegate::sessionNeedsWelcome()) << "until the first order is paid the app starts on the welcome screen";
}

TEST_F(RegistrationJourneyTest, AVipCodeTakesTheShortStepAndACodeServesOnce) {
  startApp();
  fillFirstStep("13912340002", SampleSeed::kVipInviteCode);
  EXPECT_EQ(alertMessage(), "您注册的级别是：VIP会员，上级是：李娜");
  tapAlertButton("OK");
  // The VIP code leads to a different second screen, which here needs only a name and a WeChat id
  // before it registers.
  ASSERT_TRUE(driver_.topScreenAs<VipRegisterViewController>());
  driver_.type("请输入真实姓名", "吴双");
  driver_.type("请输入微信号", "wushuang");
  ASSERT_TRUE(driver_.tap("注 册"));
  settle();
  tapAlertButton("OK");
  EXPECT_TRUE(driver_.topScreenAs<FirstGoodsViewController>());
  const auto vip = agentWithMobile("13912340002");
  ASSERT_TRUE(vip);
  EXPECT_EQ(vip->level, 5);
  EXPECT_EQ(vip->cid, "") << "the short step sends no identity card";

  // A second newcomer with the same code is turned away at the first step.
  startApp();
  // startApp brings back the welcome screen but does not reset the server, so the code is still
  // marked as used by the first newcomer. The mobile number is a new one, which leaves the code as
  // the only reason for the refusal.
  fillFirstStep("13912340003", SampleSeed::kVipInviteCode);
  EXPECT_EQ(lastMessage(), "邀请码无效或已被使用");
  EXPECT_TRUE(driver_.topScreenAs<RegisterViewController>());
  EXPECT_FALSE(agentWithMobile("13912340003"));
}

}  // namespace
}  // namespace lz::test
