/*
 * Checks that the shared analytics collector keeps its settings and counts as configured only once
 * started with a key.
 */
#include "sdk/AnalyticsCollector.h"

#include <gtest/gtest.h>

namespace {

TEST(AnalyticsCollectorTest, KeepsConfigurationAndIsConfiguredOnlyWhenStartedWithAKey) {
  auto& collector = sdk::AnalyticsCollector::shared();
  // There is no fixture here, so the test clears the shared collector itself, first and last.
  collector.reset();
  collector.setCrashReportEnabled(true);
  collector.setEncryptEnabled(true);
  collector.setAppVersion("1.0.3");
  collector.setLogEnabled(true);
  EXPECT_FALSE(collector.isConfigured()) << "not started";

  // A start without a key is still counted, but leaves the collector unconfigured.
  collector.startWithConfigure({"", "web"});
  EXPECT_EQ(collector.startCount(), 1);
  EXPECT_FALSE(collector.isConfigured()) << "no key";

  collector.startWithConfigure({"analyticskey", "web"});
  EXPECT_TRUE(collector.isConfigured());
  EXPECT_TRUE(collector.crashReportEnabled());
  EXPECT_TRUE(collector.encryptEnabled());
  EXPECT_TRUE(collector.logEnabled());
  EXPECT_EQ(collector.appVersion(), "1.0.3");
  EXPECT_EQ(collector.configuration().channelId, "web");

  collector.reset();
  EXPECT_EQ(collector.startCount(), 0);
  EXPECT_FALSE(collector.crashReportEnabled());
  EXPECT_TRUE(collector.configuration().appKey.empty());
}

}  // namespace
