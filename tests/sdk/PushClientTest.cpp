/*
 * Checks what the shared push client records and whom it calls back. The app's side is played by
 * calling the registration, setup and hand-over methods, the system's side by the simulate
 * methods, which reach the delegate or the registration id handler. The fixture resets the client
 * around each test because its records would otherwise add up.
 */
#include "sdk/PushClient.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using sdk::PushNotification;
namespace notification = sdk::notification;

// Presents every notification as an alert and counts what it was handed.
struct AlertingDelegate : sdk::PushRegistrationDelegate {
  void willPresentNotification(const PushNotification& n, PresentationCompletion completion) override {
    presented.push_back(n.userInfo);
    completion(notification::kAlert);
  }
  void didReceiveNotificationResponse(const PushNotification& n, ResponseCompletion completion) override {
    opened.push_back(n.userInfo);
    completion();
  }
  std::vector<kit::Json> presented;
  std::vector<kit::Json> opened;
};

class PushClientTest : public ::testing::Test {
 protected:
  void SetUp() override { client.reset(); }
  void TearDown() override { client.reset(); }
  sdk::PushClient& client = sdk::PushClient::shared();
};

// Both ways of registering are called with the same three flags, which combine to 7, and each is
// recorded in its own list.
TEST_F(PushClientTest, RecordsBothRegistrationsSetupAndHandOvers) {
  const int types = notification::kAlert | notification::kBadge | notification::kSound;
  EXPECT_EQ(types, 7);
  client.registerForRemoteNotificationConfig({types}, {});
  client.registerForRemoteNotificationTypes(types);
  client.setupWithOption(kit::Json{{"k", "v"}}, "pushkey", "Publish channel", false);
  client.registerDeviceToken({0xde, 0xad});
  client.handleRemoteNotification(kit::Json{{"aps", {{"alert", "hi"}}}});
  client.setTags({"level3", "agent"}, "u42");

  EXPECT_EQ(client.notificationCentreRegistrations(), std::vector<int>{7});
  EXPECT_EQ(client.olderRegistrations(), std::vector<int>{7});
  ASSERT_EQ(client.setups().size(), 1u);
  const auto& setup = client.setups()[0];
  EXPECT_EQ(setup.launchOptions, (kit::Json{{"k", "v"}}));
  EXPECT_EQ(setup.appKey, "pushkey");
  EXPECT_EQ(setup.channel, "Publish channel");
  EXPECT_FALSE(setup.production);
  EXPECT_FALSE(setup.advertisingIdentifier.has_value());
  EXPECT_EQ(client.deviceTokens(), (std::vector<std::vector<std::uint8_t>>{{0xde, 0xad}}));
  EXPECT_EQ(client.handledNotifications().size(), 1u);
  ASSERT_EQ(client.tagsAndAliases().size(), 1u);
  // The tags are kept as a set, so the order in which they were given doesn't count.
  EXPECT_EQ(client.tagsAndAliases()[0].tags, (std::set<std::string>{"agent", "level3"}));
  EXPECT_EQ(client.tagsAndAliases()[0].alias, "u42");
}

// Setup with an empty key doesn't block a later one: the second call, with a key, makes the client
// configured.
TEST_F(PushClientTest, ConfiguredOnlyWhenSetUpWithAKey) {
  EXPECT_FALSE(client.isConfigured());
  client.setupWithOption(kit::Json(), "", "Publish channel", false);
  EXPECT_FALSE(client.isConfigured());
  client.setupWithOption(kit::Json(), "pushkey", "Publish channel", false);
  EXPECT_TRUE(client.isConfigured());
}

// The delegate answers through completions, and the client records what it was told: the alert
// option for the foreground notification, one completion for the opened one.
TEST_F(PushClientTest, NotificationCentreCallbacksReachTheLiveDelegate) {
  auto delegate = std::make_shared<AlertingDelegate>();
  client.registerForRemoteNotificationConfig({7}, delegate);
  PushNotification local{PushNotification::Trigger::Local, kit::Json{{"n", 1}}};
  EXPECT_TRUE(client.simulateForegroundNotification(local));
  EXPECT_TRUE(client.simulateOpenedNotification(PushNotification{}));
  EXPECT_EQ(client.presentationOptions(), std::vector<int>{notification::kAlert});
  EXPECT_EQ(client.openedCompletions(), 1);
  EXPECT_EQ(delegate->presented, std::vector<kit::Json>{local.userInfo});
  // Passing a notification on to handleRemoteNotification is the delegate's job; this delegate
  // doesn't do it, so the list stays empty.
  EXPECT_TRUE(client.handledNotifications().empty()) << "the client hands nothing to itself";

  // This was the only strong pointer, so the delegate is gone and the client reports that nobody
  // received the notification. Whoever registers a delegate must keep it alive.
  delegate.reset();
  EXPECT_FALSE(client.simulateForegroundNotification(local)) << "the delegate is held weakly";
}

// An id that arrives before a handler is installed is dropped, not kept for later: only the second
// id shows up in the list.
TEST_F(PushClientTest, RegistrationIdReachesTheInstalledHandler) {
  EXPECT_NO_FATAL_FAILURE(client.simulateRegistrationId(0, "id-before-handler"));
  std::vector<std::string> ids;
  client.registrationIDCompletionHandler([&](int code, const std::string& id) {
    ids.push_back(std::to_string(code) + ":" + id);
  });
  EXPECT_TRUE(client.hasRegistrationIdHandler());
  client.simulateRegistrationId(0, "1a0018970a");
  EXPECT_EQ(ids, std::vector<std::string>{"0:1a0018970a"});
}

}  // namespace
