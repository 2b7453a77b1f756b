/*
 * Checks how the WeChat id screen turns typed text into a user/update request and what it does
 * with the reply. The tests fill the text field, tap the right bar item or go back, and then look
 * at the recorded requests, the alerts and the navigation stack. Success leaves the screen and
 * shows an alert, while a refusal or a failed request keeps the screen up. Replies are scripted
 * before the tap that sends.
 */
#include "account/EditWechatViewController.h"

#include "AccountScreenTest.h"

namespace lz::test {
namespace {

using EditWechatViewControllerTest = AccountScreenTest;

// The id is escaped for a URL before it is tested and sent, so the server receives the
// escaped text (the form encoding escapes it once more on the way and the server undoes that).
TEST_F(EditWechatViewControllerTest, TheEscapedIdIsTestedAndSent) {
  struct Case {
    const char* typed;
    const char* sent;  // nothing: refused as blank
  };
  // Only an empty field counts as blank, so three spaces are sent as %20%20%20. The character 李 is
  // three bytes in UTF-8, hence %E6%9D%8E, while & and = pass through this escaping unchanged.
  const Case cases[] = {
      {"", nullptr},
      {"   ", "%20%20%20"},
      {"lei_Li-88", "lei_Li-88"},
      {"李 lei", "%E6%9D%8E%20lei"},
      {"a&b=c", "a&b=c"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    server_.clearRequests();
    reply("POST", "user/update", {{"done", true}});
    open<EditWechatViewController>();
    if (*c.typed) {
      ASSERT_TRUE(driver_.type(driver_.findFirst<kit::TextField>(), c.typed));
    }
    ASSERT_TRUE(driver_.tapRightBarItem());
    settle();
    auto sent = requestsTo("user/update");
    if (!c.sent) {
      EXPECT_EQ(lastMessage(), "请填写微信号");
      EXPECT_TRUE(sent.empty());
      continue;
    }
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(sent[0].parts.empty());
    // Both sides are sorted, so the order of the fields does not matter here. The fields this
    // screen does not edit are still sent, as empty strings.
    EXPECT_EQ(sorted(sent[0].form), sorted({{"token", kToken},
                                               {"wechat_id", c.sent},
                                               {"province_id", ""},
                                               {"city_id", ""},
                                               {"area_id", ""},
                                               {"address", ""},
                                               {"old_password", ""},
                                               {"new_password", ""},
                                               {"confirm_password", ""}}));
    EXPECT_EQ(shownAlert(), std::make_pair(std::string("提示"), std::string("修改成功！")));
    // The screen has already been popped while its alert is still up; dismissing the alert lets
    // the next case start without it.
    EXPECT_EQ(driver_.navigationStack().size(), 1u);
    driver_.pressAlertButton("OK");
  }
}

TEST_F(EditWechatViewControllerTest, ARefusalKeepsTheTextAndAFailureSaysNothing) {
  auto screen = open<EditWechatViewController>();
  EXPECT_EQ(screen->wechatTextField()->tag(), EditWechatViewController::kWechatFieldTag);
  driver_.type(screen->wechatTextField(), "lilei");
  reply("POST", "user/update", {{"done", false}, {"error", {{"message", "微信号已被使用"}}}});
  driver_.tapRightBarItem();
  settle();
  EXPECT_EQ(shownAlert(), std::make_pair(std::string("提示"), std::string("微信号已被使用")));
  driver_.pressAlertButton("OK");
  EXPECT_EQ(screen->wechatTextField()->text(), "lilei");
  EXPECT_EQ(driver_.topScreen(), screen);

  // The text kept after the refusal is sent again by the second tap. Status 500 ends with no
  // alert, message or progress text, and neither reply leaves an id in the session.
  reply("POST", "user/update", TestServer::Reply{500, "application/json", "{}", 0});
  driver_.tapRightBarItem();
  settle();
  EXPECT_FALSE(driver_.alert());
  EXPECT_TRUE(driver_.messages().empty());
  EXPECT_FALSE(driver_.progressText());
  EXPECT_EQ(driver_.topScreen(), screen);
  EXPECT_FALSE(SessionStore::shared().wechatId());
}

TEST_F(EditWechatViewControllerTest, BackLeavesWithoutSending) {
  open<EditWechatViewController>();
  driver_.type(driver_.findFirst<kit::TextField>(), "lilei");
  driver_.tapBack();
  settle();
  EXPECT_EQ(driver_.navigationStack().size(), 1u);
  EXPECT_TRUE(requestsTo("user/update").empty());
}

}  // namespace
}  // namespace lz::test
