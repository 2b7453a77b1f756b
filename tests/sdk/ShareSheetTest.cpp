/*
 * Checks the shared share sheet: when it counts as configured, what it records on opening, and how
 * its finished callback runs. Opening a sheet makes it wait until simulateShareFinished plays the
 * person's choice. The fixture resets the instance around each test.
 */
#include "sdk/ShareSheet.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Outcome = sdk::ShareSheet::Outcome;
using Target = sdk::ShareSheet::Target;

class ShareSheetTest : public ::testing::Test {
 protected:
  void SetUp() override { sheet.reset(); }
  void TearDown() override { sheet.reset(); }
  sdk::ShareSheet& sheet = sdk::ShareSheet::shared();
};

// Both halves are needed: the key alone is not enough, and emptying the WeChat id afterwards
// undoes the configuration although the key is still set.
TEST_F(ShareSheetTest, ConfiguredOnlyWithAppKeyAndWeChatId) {
  EXPECT_FALSE(sheet.isConfigured());
  sheet.setAppKey("key");
  EXPECT_FALSE(sheet.isConfigured());
  sheet.setWeChatAppId("wxtestapp", "secret", "https://share.lanzhi.example/callback");
  EXPECT_TRUE(sheet.isConfigured());
  EXPECT_EQ(sheet.weChatAppSecret(), "secret");
  EXPECT_EQ(sheet.weChatRedirectUrl(), "https://share.lanzhi.example/callback");
  sheet.setWeChatAppId("", "", "");
  EXPECT_FALSE(sheet.isConfigured());
}

// The link is taken at the moment of opening, so it must be set first. Changing it later affects
// the next sheet only: the first record keeps its own link.
TEST_F(ShareSheetTest, RecordsWhatIsSharedWithTheLinkSetBeforeOpening) {
  auto image = kit::Image::filled(2, 2, 255, 0, 0);
  sheet.setWeChatSessionUrl("https://partner.example/a=b&k2=c");
  sheet.presentShareSheet("key", "分享", image, {Target::WeChatSession}, nullptr);
  sheet.setWeChatSessionUrl("https://partner.example/other");
  sheet.presentShareSheet("key", "text only", nullptr, {Target::WeChatSession}, nullptr);

  ASSERT_EQ(sheet.presentations().size(), 2u);
  const auto& first = sheet.presentations()[0];
  EXPECT_EQ(first.appKey, "key");
  EXPECT_EQ(first.text, "分享");
  EXPECT_EQ(first.image, image);
  EXPECT_EQ(first.weChatSessionUrl, "https://partner.example/a=b&k2=c");
  EXPECT_EQ(first.targets, std::vector<Target>{Target::WeChatSession});
  EXPECT_EQ(sheet.presentations()[1].weChatSessionUrl, "https://partner.example/other");
  EXPECT_EQ(sheet.presentations()[1].image, nullptr);
}

// Finishing closes the sheet and uses up the callback, so a second finish answers false and adds
// no outcome.
TEST_F(ShareSheetTest, FinishedCallbackRunsOnceWithTheOutcomeTestsChoose) {
  std::vector<Outcome> outcomes;
  EXPECT_FALSE(sheet.simulateShareFinished()) << "no sheet open";
  sheet.presentShareSheet("key", "t", nullptr, {Target::WeChatSession},
                          [&](Outcome o) { outcomes.push_back(o); });
  EXPECT_TRUE(sheet.isOpen());
  EXPECT_TRUE(sheet.simulateShareFinished(Outcome::Cancelled));
  EXPECT_FALSE(sheet.simulateShareFinished());
  EXPECT_EQ(outcomes, std::vector<Outcome>{Outcome::Cancelled});
  EXPECT_FALSE(sheet.isOpen());
}

// The first sheet must be closed before its callback runs; if it were closed afterwards, the sheet
// opened inside the callback would be closed with it and second would stay 0.
TEST_F(ShareSheetTest, FinishedCallbackMayOpenAnotherSheet) {
  int second = 0;
  sheet.presentShareSheet("key", "t", nullptr, {Target::WeChatSession}, [&](Outcome) {
    sheet.presentShareSheet("key", "again", nullptr, {Target::WeChatSession}, [&](Outcome) { ++second; });
  });
  sheet.simulateShareFinished();
  EXPECT_TRUE(sheet.isOpen());
  sheet.simulateShareFinished();
  EXPECT_EQ(second, 1);
}

}  // namespace
