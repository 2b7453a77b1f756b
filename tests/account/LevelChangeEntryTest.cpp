/*
 * Checks how the level-change entry picks the next screen from the server's status reply. A change
 * under way opens the progress screen with the reply's result, a refusal of type "handle" opens
 * the choice screen, and another refusal or a failed request leaves the user in place. Both tests
 * start from a blank screen, so an unchanged top screen means nothing opened.
 */
#include "account/LevelChangeEntry.h"

#include "AccountScreenTest.h"
#include "account/MyRankViewController.h"
#include "account/RankingViewController.h"

namespace lz::test {
namespace {

using LevelChangeEntryTest = AccountScreenTest;

TEST_F(LevelChangeEntryTest, TheStatusDecidesWhichScreenOpens) {
  enum class Opens { Progress, Choice, Nothing };
  struct Case {
    const char* name;
    kit::Json reply;
    Opens opens;
  };
  const kit::Json pending = {{"toLevelName", "总代理"}, {"complete", {{"name", "进货"}}}};
  // In the last case the error is the bare text "handle" rather than an object with a type. It
  // must not be mistaken for the type "handle", so nothing opens.
  const Case cases[] = {
      {"a change under way", {{"done", true}, {"result", pending}}, Opens::Progress},
      {"no change yet", {{"done", false}, {"error", {{"type", "handle"}, {"message", "无"}}}}, Opens::Choice},
      {"another refusal", {{"done", false}, {"error", {{"type", "other"}, {"message", "无"}}}}, Opens::Nothing},
      {"a refusal without a type", {{"done", false}, {"error", "handle"}}, Opens::Nothing},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    reply("GET", "changeGrade/showUpgradeStatus", c.reply);
    reply("GET", "changeGrade", {{"done", false}, {"msgs", {{"error", ""}}}});
    auto from = open<BaseViewController>();
    LevelChangeEntry::open(from);
    EXPECT_EQ(driver_.progressText(), "加载中...");
    settle();
    // Takes the newest request, since those of earlier cases may still be in the list.
    EXPECT_EQ(requestsTo("changeGrade/showUpgradeStatus").back().queryValue("token"), kToken);
    switch (c.opens) {
      case Opens::Progress: {
        auto progress = driver_.topScreenAs<RankingViewController>();
        ASSERT_TRUE(progress);
        // The result must arrive on the progress screen unchanged, nested parts included.
        EXPECT_EQ(progress->rankDict(), pending);
        EXPECT_EQ(progress->rankButton()->currentTitle(), "总代理");
        break;
      }
      case Opens::Choice:
        EXPECT_TRUE(driver_.topScreenAs<MyRankViewController>());
        break;
      case Opens::Nothing:
        EXPECT_EQ(driver_.topScreen(), from);
        break;
    }
  }
}

TEST_F(LevelChangeEntryTest, AFailedCheckOpensNothingAndSaysSo) {
  reply("GET", "changeGrade/showUpgradeStatus", TestServer::Reply{502, "text/html", "bad gateway", 0});
  auto from = open<BaseViewController>();
  LevelChangeEntry::open(from);
  settle();
  EXPECT_EQ(driver_.topScreen(), from);
  EXPECT_EQ(lastMessage(), "网络出错了");
}

}  // namespace
}  // namespace lz::test
