/*
 * These tests copy a mapped profile into the session and check which keys are written, in what
 * type, and which are removed. A profile is parsed from JSON text, copied with copyIntoSession,
 * and then read back either raw from the user defaults or through SessionStore. Both ways reach
 * the same stored values, so the defaults must be pointed at the test's own file before anything
 * is copied.
 */
#include "account/records/InformationModel.h"

#include "app/records/SessionStore.h"
#include "kit/foundation/UserDefaults.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

namespace lz::test {
namespace {

// The profile copies into a session store of the test's own, in a temporary user-defaults file.
class InformationSessionCopyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep parallel runs and neighbouring tests from sharing a
    // folder.
    folder_ = std::filesystem::temp_directory_path() /
              ("lz-records-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A folder left by an earlier process with the same id would otherwise bring old values into
    // this test.
    std::filesystem::remove_all(folder_);
    kit::UserDefaults::useFile((folder_ / "defaults.json").string());
  }
  // What is still to be written goes now, not into the folder once it is gone.
  void TearDown() override {
    kit::UserDefaults::standard().synchronize();
    std::filesystem::remove_all(folder_);
  }

  static InformationModel profile(const char* json) {
    auto model = kit::mapObject<InformationModel>(kit::Json::parse(json));
    // ASSERT cannot be used in a function that returns a value, so a failed mapping is recorded
    // here and a blank profile is returned instead.
    EXPECT_TRUE(model);
    return model.value_or(InformationModel{});
  }
  static kit::Json stored(const char* key) {
    // A missing key reads as JSON null, so the comparison fails instead of dereferencing nothing.
    return kit::UserDefaults::standard().objectForKey(key).value_or(kit::Json());
  }

  std::filesystem::path folder_;
};

TEST_F(InformationSessionCopyTest, CopyWritesTheEightKeysAsTheReplyGaveThemAndTheCountsAsText) {
  profile(R"({"portrait": "http://img/a.png", "cid_name": "李雷", "bankCount": 2, "mobile": "13800000000",
              "money": "12.50", "level_name": "总代理", "audit_status": 1, "unDoneMoney": 3.5})")
      .copyIntoSession();
  EXPECT_EQ(stored("headImgurl"), "http://img/a.png");
  EXPECT_EQ(stored("userName"), "李雷");
  EXPECT_EQ(stored("bankcardNum"), "2");
  EXPECT_EQ(stored("phone"), "13800000000");
  EXPECT_EQ(stored("money"), "12.50");
  EXPECT_EQ(stored("levelName"), "总代理");
  EXPECT_EQ(stored("audit"), 1);  // a number, as the profile tab tests it
  EXPECT_EQ(stored("unDoneMoney"), "3.5");
}

// The two values set first are what makes this a test of removal: without them the keys would be
// absent anyway.
TEST_F(InformationSessionCopyTest, AbsentValuesRemoveTheirKeys) {
  auto& session = SessionStore::shared();
  session.setHeadImgurl(kit::Json("old.png"));
  session.setBankcardNum(kit::Json("4"));
  profile(R"({"cid_name": "李雷"})").copyIntoSession();
  EXPECT_FALSE(session.headImgurl());
  EXPECT_FALSE(session.bankcardNum());
  EXPECT_FALSE(session.unDoneMoney());
  EXPECT_EQ(SessionStore::text(session.userName()), "李雷");
}

TEST_F(InformationSessionCopyTest, TheBalanceScreensCopyLeavesLevelNameAndAuditAlone) {
  auto& session = SessionStore::shared();
  session.setLevelName(kit::Json("一级"));
  session.setAudit(kit::Json(2));
  // The reply carries a different level name and audit status, so a copy that wrote them would
  // replace the values set above.
  profile(R"({"level_name": "总代理", "audit_status": 1, "money": "8", "bankCount": "3"})")
      .copyIntoSession(InformationModel::SessionCopy::WithoutLevelAndAudit);
  EXPECT_EQ(stored("levelName"), "一级");
  EXPECT_EQ(stored("audit"), 2);
  EXPECT_EQ(stored("money"), "8");
  EXPECT_EQ(stored("bankcardNum"), "3");  // a count given as text reads alike
}

}  // namespace
}  // namespace lz::test
