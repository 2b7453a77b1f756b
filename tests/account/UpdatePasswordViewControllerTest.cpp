/*
 * Drives the change-password screen by its placeholders and buttons against a local server, and
 * checks the form that reaches user/update, the message shown and what stays on the navigation
 * stack. Each test opens the screen and scripts the reply before tapping, because the tap itself
 * sends the request. The exchange must then run to its end before messages or requests are read.
 */
#include "account/UpdatePasswordViewController.h"

#include "AccountScreenTest.h"
#include "account/FindPasswordViewController.h"

namespace lz::test {
namespace {

class UpdatePasswordViewControllerTest : public AccountScreenTest {
 protected:
  // The form the profile update sent, in the order sent.
  TestServer::Pairs sentForm() {
    // Call this while just one update has been recorded. The refusal test below takes the form
    // before its second tap for that reason.
    auto sent = requestsTo("user/update");
    EXPECT_EQ(sent.size(), 1u);
    // A failed EXPECT does not stop the function, so the empty case needs its own answer; back()
    // on an empty list would be undefined.
    return sent.empty() ? TestServer::Pairs{} : sent.back().form;
  }
};

TEST_F(UpdatePasswordViewControllerTest, ThePasswordsGoAsTypedWithTheOtherProfileKeysEmpty) {
  open<UpdatePasswordViewController>();
  reply("POST", "user/update", {{"done", true}});
  driver_.type("输入原密码", "old Pass1");
  driver_.type("输入新密码", "New123");
  // This placeholder asks for the old password again, yet its text travels as confirm_password.
  // New124 differs from New123 and the request is still expected, so the screen itself does not
  // compare the two.
  driver_.type("再次输入原密码", "New124");
  EXPECT_EQ(progressWhile([&] { ASSERT_TRUE(driver_.tap("完成")); }), "修改中...");
  auto sent = requestsTo("user/update");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_TRUE(sent[0].parts.empty());  // a plain form, no avatar
  EXPECT_EQ(sorted(sent[0].form), sorted({{"token", kToken},
                                             {"wechat_id", ""},
                                             {"province_id", ""},
                                             {"city_id", ""},
                                             {"area_id", ""},
                                             {"address", ""},
                                             {"old_password", "old Pass1"},
                                             {"new_password", "New123"},
                                             {"confirm_password", "New124"}}));
  EXPECT_EQ(lastMessage(), "修改成功");
  EXPECT_EQ(driver_.navigationStack().size(), 1u);
  EXPECT_EQ(SessionStore::text(SessionStore::shared().token()), kToken);  // still logged in
}

TEST_F(UpdatePasswordViewControllerTest, EmptyFieldsAreSentTooAndTheServersRefusalKeepsTheTexts) {
  auto screen = open<UpdatePasswordViewController>();
  reply("POST", "user/update", {{"done", false}, {"error", {{"message", "原密码错误"}}}});
  driver_.tap("完成");
  settle();
  auto form = sentForm();
  // An absent key and an empty value are told apart: the key must be found before its value is
  // compared with "".
  for (const char* key : {"old_password", "new_password", "confirm_password"}) {
    auto it = std::find_if(form.begin(), form.end(), [&](const auto& pair) { return pair.first == key; });
    ASSERT_NE(it, form.end()) << key;
    EXPECT_EQ(it->second, "");
  }
  EXPECT_EQ(lastMessage(), "原密码错误");
  EXPECT_EQ(driver_.topScreen(), screen);

  driver_.type("输入原密码", "abc");
  // The same screen is submitted again after the refusal, this time meeting a status 500, and the
  // typed text has to survive that as well.
  reply("POST", "user/update", TestServer::Reply{500, "application/json", "{}", 0});
  driver_.tap("完成");
  settle();
  EXPECT_EQ(lastMessage(), "网络出错了");
  EXPECT_EQ(screen->oldPsdTextField()->text(), "abc");
}

TEST_F(UpdatePasswordViewControllerTest, ForgottenPasswordOpensRecovery) {
  open<UpdatePasswordViewController>();
  ASSERT_TRUE(driver_.tap("忘记密码？"));
  EXPECT_TRUE(driver_.topScreenAs<FindPasswordViewController>());
}

}  // namespace
}  // namespace lz::test
