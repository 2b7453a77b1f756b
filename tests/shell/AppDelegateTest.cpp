/*
 * Drives the application delegate through launch, URL opening and push callbacks, and checks where
 * each leads. The delegate passes its work to shared services that record what they are given, so
 * the tests read the results there, in the window's root controller and in the alerts shown. Most
 * tests go through launch(); those of the older URL entry use a delegate that was never launched,
 * so that its alert lands on the test driver's window.
 */
#include "shell/AppDelegate.h"

#include "api/BaseAPI.h"

#include "AppTestEnvironment.h"
#include "app/records/SessionStore.h"
#include "content/HomeViewController.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/net/HttpClient.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Device.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/NavigationController.h"
#include "screen/BaseNavigationController.h"
#include "sdk/NotificationOptions.h"
#include "sdk/WeChatPayResponse.h"
#include "shell/LoadingViewController.h"
#include "shell/TabbarController.h"
#include "support/ScreenDriver.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>

namespace lz {
namespace {

// The settings, session and services behind the delegate are shared objects, so a test that
// launches more than once has to set or reset what it depends on before each launch.
class AppDelegateTest : public ::testing::Test {
 protected:
  // Makes a new delegate each time, as a fresh start of the app would, and pumps so that the first
  // screen is in place before anything is checked. The caller keeps the returned pointer as long
  // as it needs the window.
  std::shared_ptr<AppDelegate> launch(const kit::Json& launchOptions = kit::Json::object()) {
    auto delegate = std::make_shared<AppDelegate>();
    EXPECT_TRUE(delegate->applicationDidFinishLaunchingWithOptions(kit::Application::sharedApplication(), launchOptions));
    driver_.pump();
    return delegate;
  }

  // Answers false for any other root, but once the root is a navigation controller it also expects
  // a plain one holding a single screen. The tab bar is no navigation controller, so asking about
  // it raises no failure.
  static bool startsOnWelcomeScreen(const AppDelegate& delegate) {
    auto root = delegate.window()->rootViewController();
    auto navigation = std::dynamic_pointer_cast<kit::NavigationController>(root);
    if (!navigation) return false;
    EXPECT_FALSE(std::dynamic_pointer_cast<BaseNavigationController>(root)) << "the welcome stack is a plain one";
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    return std::dynamic_pointer_cast<LoadingViewController>(navigation->topViewController()) != nullptr;
  }

  // The session cases ask this next to the welcome check, so a root that is neither of the two
  // fails instead of passing as "not welcome".
  static bool startsOnTabBar(const AppDelegate& delegate) {
    return std::dynamic_pointer_cast<TabbarController>(delegate.window()->rootViewController()) != nullptr;
  }

  // Counts "refreshOrderData" while the test runs.
  int refreshPosts() const { return *refreshPosts_; }

  // The observer holds its own share of the counter, so a post that comes after the fixture is
  // gone still writes to a live int.
  void SetUp() override {
    kit::NotificationCenter::defaultCenter().addObserver("refreshOrderData",
                                                         [count = refreshPosts_](const kit::Notification&) { ++*count; });
  }

  // Members are built in this order and destroyed in reverse, so the environment is there before
  // the driver and outlasts it.
  testing::AppTestEnvironment environment_;
  ::test::ScreenDriver driver_;
  std::shared_ptr<int> refreshPosts_ = std::make_shared<int>(0);
};

// The tab bar needs both a token that isn't blank and an isPrepay above zero; everything else
// starts on the welcome screen.
TEST_F(AppDelegateTest, RootIsChosenByTokenAndIsPrepay) {
  struct Case {
    std::optional<kit::Json> token;
    std::optional<kit::Json> isPrepay;
    bool welcome;
  };
  // isPrepay may be a number or a string holding one: 1, "1", 2 and "3" pass, while 0, "0", -1, ""
  // and "abc" don't. A token of blanks only counts as no token, even when isPrepay is 1.
  const Case cases[] = {
      {std::nullopt, std::nullopt, true},
      {kit::Json("tok"), std::nullopt, true},
      {kit::Json("tok"), kit::Json(0), true},
      {kit::Json("tok"), kit::Json("0"), true},
      {kit::Json("tok"), kit::Json(""), true},
      {kit::Json("tok"), kit::Json("abc"), true},
      {kit::Json("tok"), kit::Json(-1), true},
      {kit::Json("tok"), kit::Json(1), false},
      {kit::Json("tok"), kit::Json("1"), false},
      {kit::Json("tok"), kit::Json(2), false},
      {kit::Json("tok"), kit::Json("3"), false},
      {kit::Json(" \t "), kit::Json(1), true},
      {kit::Json(""), kit::Json(1), true},
      {std::nullopt, kit::Json(1), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE((c.token ? c.token->dump() : "absent") + " / " + (c.isPrepay ? c.isPrepay->dump() : "absent"));
    // Both values are written in each round, the absent ones too, or a value from the round before
    // would decide the root.
    SessionStore::shared().setToken(c.token);
    SessionStore::shared().setIsPrepay(c.isPrepay);
    auto delegate = launch();
    EXPECT_EQ(startsOnWelcomeScreen(*delegate), c.welcome);
    EXPECT_EQ(startsOnTabBar(*delegate), !c.welcome);
  }
}

// Starts from a session file as an earlier run would have left it, with isPrepay as a string, and
// then launches again after the logout.
TEST_F(AppDelegateTest, ActiveSessionOnDiskStartsOnTheTabBarAndLogoutLeadsToTheWelcomeScreen) {
  {
    // The inner block closes the stream, so the text is on disk before useFile reads it.
    std::ofstream file(environment_.defaultsPath(), std::ios::trunc);
    file << R"({"token": "a1b2c3", "isPrepay": "1", "userId": "12", "notFirstRun": true})";
  }
  kit::UserDefaults::useFile(environment_.defaultsPath());

  auto delegate = launch();
  ASSERT_TRUE(startsOnTabBar(*delegate));
  EXPECT_TRUE(delegate->window()->isKeyWindow());
  auto tabs = std::dynamic_pointer_cast<TabbarController>(delegate->window()->rootViewController());
  EXPECT_EQ(tabs->selectedIndex(), 0);
  auto home = std::dynamic_pointer_cast<kit::NavigationController>(tabs->selectedViewController());
  ASSERT_TRUE(home);
  EXPECT_TRUE(std::dynamic_pointer_cast<HomeViewController>(home->topViewController()));
  EXPECT_TRUE(home->topViewController()->isVisible());

  // Clearing ends the session, so the next launch shows the welcome screen, but the notFirstRun
  // mark survives it.
  SessionStore::shared().clearUserDefaults();
  EXPECT_TRUE(startsOnWelcomeScreen(*launch()));
  EXPECT_EQ(SessionStore::shared().notFirstRun(), kit::Json(true));
}

// Launches once and then reads back from each service what the delegate gave it. The addresses and
// keys come from the environment's settings; the version and launch options are set here, so they
// are seen to be passed on.
TEST_F(AppDelegateTest, LaunchConfiguresTheServerAndEveryOutsideService) {
  // A badge other than zero is set beforehand; without it the check for 0 below would prove
  // nothing.
  kit::Application::sharedApplication().setApplicationIconBadgeNumber(5);
  kit::Application::sharedApplication().setShortVersionString("2.3.1");
  const kit::Json launchOptions = {{"remoteNotification", {{"aps", {{"alert", "hi"}}}}}};
  auto delegate = launch(launchOptions);

  EXPECT_EQ(kit::HttpClient::shared().baseUrl(), "http://127.0.0.1:18080/api/");
  EXPECT_EQ(kit::HttpClient::shared().cdnUrl(), "http://127.0.0.1:18080/api/");
  EXPECT_EQ(BaseAPI::storeLookupUrl(), "https://store.example/lookup?id=1234567890");

  const auto& share = sdk::ShareSheet::shared();
  EXPECT_EQ(share.appKey(), "0123456789abcdef01234567");
  EXPECT_EQ(share.weChatAppId(), "wx0123456789abcdef");
  EXPECT_EQ(share.weChatAppSecret(), "0123456789abcdef0123456789abcdef");
  EXPECT_EQ(share.weChatRedirectUrl(), "https://share.lanzhi.example/callback");

  const auto& analytics = sdk::AnalyticsCollector::shared();
  EXPECT_TRUE(analytics.crashReportEnabled());
  EXPECT_TRUE(analytics.encryptEnabled());
  EXPECT_TRUE(analytics.logEnabled());
  EXPECT_EQ(analytics.appVersion(), "2.3.1");
  EXPECT_EQ(analytics.configuration().appKey, "abcdef0123456789abcdef01");
  EXPECT_EQ(analytics.configuration().channelId, "web");
  // The counts and lists of exactly one entry show that launch sets up each service once, not
  // twice.
  EXPECT_EQ(analytics.startCount(), 1);

  EXPECT_EQ(sdk::WeChatClient::shared().registrations(), std::vector<std::string>{"wx0123456789abcdef"});

  const auto& push = sdk::PushClient::shared();
  // On the system version in force here only the notification centre is used; the older way of
  // registering must stay untouched, as the two exclude each other.
  EXPECT_EQ(push.notificationCentreRegistrations(), std::vector<int>{7});
  EXPECT_TRUE(push.olderRegistrations().empty());
  ASSERT_EQ(push.setups().size(), 1u);
  EXPECT_EQ(push.setups()[0].launchOptions, launchOptions);
  EXPECT_EQ(push.setups()[0].appKey, "fedcba9876543210fedcba98");
  EXPECT_EQ(push.setups()[0].channel, "Publish channel");
  EXPECT_FALSE(push.setups()[0].production);
  EXPECT_FALSE(push.setups()[0].advertisingIdentifier.has_value());
  EXPECT_TRUE(push.hasRegistrationIdHandler());

  EXPECT_EQ(kit::Application::sharedApplication().applicationIconBadgeNumber(), 0);
  EXPECT_EQ(delegate->window()->backgroundColor(), kit::Color::whiteColor());
  EXPECT_TRUE(delegate->window()->isKeyWindow());
  EXPECT_TRUE(delegate->window()->isVisible());

  // Every navigation bar, the welcome screen's plain one included, has the common look.
  EXPECT_EQ(kit::Application::sharedApplication().statusBarStyle(), kit::StatusBarStyle::LightContent);
  auto welcomeStack = std::dynamic_pointer_cast<kit::NavigationController>(delegate->window()->rootViewController());
  ASSERT_TRUE(welcomeStack);
  ASSERT_TRUE(welcomeStack->navigationBar()->backgroundImage());
  EXPECT_EQ(welcomeStack->navigationBar()->backgroundImage()->name(), "common_bg");
  EXPECT_EQ(welcomeStack->navigationBar()->titleTextAttributes().font, kit::Font::boldSystemFontOfSize(20));
  EXPECT_EQ(welcomeStack->navigationBar()->titleTextAttributes().color, kit::Color::whiteColor());
}

// Exactly one of the two registrations is made: the older one below version 10, the notification
// centre from 10 on. The setup itself happens once in either case.
TEST_F(AppDelegateTest, PushRegistrationFollowsTheSystemVersion) {
  struct Case {
    const char* version;
    bool notificationCentre;
  };
  // The versions must be compared as numbers: as text, "9.3" would sort after "10" and take the
  // wrong branch. "10" without a minor part tests the boundary itself, and "11.0.1" a version of
  // three parts.
  for (const Case& c : {Case{"9.3", false}, Case{"10", true}, Case{"10.3", true}, Case{"11.0.1", true}}) {
    SCOPED_TRACE(c.version);
    // The push client adds to its lists at every launch, so they are emptied for each version;
    // otherwise the counts of one round would include those before.
    testing::AppTestEnvironment::resetOutsideServices();
    kit::Device::currentDevice().setSystemVersion(c.version);
    launch();
    const auto& push = sdk::PushClient::shared();
    EXPECT_EQ(push.notificationCentreRegistrations().size(), c.notificationCentre ? 1u : 0u);
    EXPECT_EQ(push.olderRegistrations(), c.notificationCentre ? std::vector<int>{} : std::vector<int>{7});
    EXPECT_EQ(push.setups().size(), 1u);
  }
}

// Empty settings must not stop the launch: each service stays unconfigured, the API address falls
// back to its default and the welcome screen appears.
TEST_F(AppDelegateTest, MissingKeysLeaveTheServicesUnconfiguredButTheAppStarts) {
  environment_.useSettings({});
  // Read before the launch, so that the comparison afterwards shows the delegate left the address
  // alone.
  const std::string ownLookup = BaseAPI::storeLookupUrl();
  auto delegate = launch();
  EXPECT_EQ(BaseAPI::storeLookupUrl(), ownLookup) << "no setting keeps the request layer's own";
  EXPECT_EQ(ownLookup, "") << "the request layer's own is no address: nothing is asked outside";
  EXPECT_FALSE(sdk::ShareSheet::shared().isConfigured());
  EXPECT_FALSE(sdk::AnalyticsCollector::shared().isConfigured());
  EXPECT_FALSE(sdk::WeChatClient::shared().isRegistered());
  EXPECT_FALSE(sdk::PushClient::shared().isConfigured());
  EXPECT_EQ(kit::HttpClient::shared().baseUrl(), AppSettings::kDefaultApiBaseUrl);
  EXPECT_TRUE(startsOnWelcomeScreen(*delegate));
}

// A pay response gets a title and one of three messages. Success and cancelling both post the
// refresh, while other codes, here -1 and -3, show the failure message and post nothing. A
// response that is not a pay result shows its bare code without a title, even for 0.
TEST_F(AppDelegateTest, PayResultAlertOfTheOlderUrlEntry) {
  struct Case {
    std::shared_ptr<const sdk::WeChatResponse> response;
    std::optional<std::string> title;
    std::string message;
    int posts;
  };
  const Case cases[] = {
      {std::make_shared<sdk::WeChatPayResponse>(0), "支付结果", "订单支付成功！", 1},
      {std::make_shared<sdk::WeChatPayResponse>(-2), "支付结果", "您已取消本次支付！", 1},
      {std::make_shared<sdk::WeChatPayResponse>(-1), "支付结果", "订单支付失败！", 0},
      {std::make_shared<sdk::WeChatPayResponse>(-3), "支付结果", "订单支付失败！", 0},
      {std::make_shared<sdk::WeChatResponse>(-3), std::nullopt, "errcode:-3", 0},
      {std::make_shared<sdk::WeChatResponse>(0), std::nullopt, "errcode:0", 0},
  };
  auto delegate = std::make_shared<AppDelegate>();  // the alert shows on the driver's key window
  sdk::WeChatClient::shared().registerApp("wx0123456789abcdef");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    *refreshPosts_ = 0;
    // The URL below is the same in each round and says ret=0, yet the alert follows this queued
    // response: what is queued goes before what the URL carries. It must therefore be queued
    // before the URL is opened.
    sdk::WeChatClient::shared().simulateResponse(c.response);
    EXPECT_TRUE(delegate->applicationHandleOpenURL(kit::Application::sharedApplication(),
                                                   "wx0123456789abcdef://pay/?returnKey=&ret=0"));
    driver_.pump();
    // The lookup comes after the pump so that the alert has had a turn to appear. It must be
    // closed before the next round, which looks for its own.
    auto alert = driver_.alert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), c.title);
    EXPECT_EQ(alert->message(), c.message);
    EXPECT_EQ(alert->buttonTitles(), std::vector<std::string>{"OK"});
    EXPECT_EQ(refreshPosts(), c.posts);
    EXPECT_TRUE(driver_.pressAlertButton("OK"));
    EXPECT_FALSE(driver_.alert());
    EXPECT_EQ(refreshPosts(), c.posts) << "the button only closes the alert";
  }
}

// A response is waiting here, so a URL wrongly taken for the app's own would bring up an alert and
// a refresh; the foreign scheme must cause neither.
TEST_F(AppDelegateTest, OlderUrlEntryLeavesForeignUrlsAlone) {
  auto delegate = std::make_shared<AppDelegate>();
  sdk::WeChatClient::shared().registerApp("wx0123456789abcdef");
  sdk::WeChatClient::shared().simulateResponse(std::make_shared<sdk::WeChatPayResponse>(0));
  EXPECT_FALSE(delegate->applicationHandleOpenURL(kit::Application::sharedApplication(), "YX://safepay/?result=1"));
  driver_.pump();
  EXPECT_FALSE(driver_.alert());
  EXPECT_EQ(refreshPosts(), 0);
}

// Unlike the older entry, these two entries answer true for whatever they are given, the empty
// string included. They show no alert and post no refresh themselves, even for a pay URL with
// ret=0.
TEST_F(AppDelegateTest, CurrentUrlEntryAcceptsEveryUrl) {
  auto delegate = launch();
  for (const char* url : {"wx0123456789abcdef://pay/?returnKey=&ret=0", "YX://safepay/?%7B%22memo%22%7D",
                          "https://elsewhere.example/", ""}) {
    EXPECT_TRUE(delegate->applicationOpenURLOptions(kit::Application::sharedApplication(), url, kit::Json::object()))
        << url;
    EXPECT_TRUE(delegate->applicationOpenURL(url)) << url;
  }
  EXPECT_TRUE(delegate->window()->alerts().empty());
  EXPECT_EQ(refreshPosts(), 0);
}

// Follows the count of notifications handed to the push client through each entry: foreground,
// opened, and the two older callbacks.
TEST_F(AppDelegateTest, PushNotificationsGoToThePushClientUnchanged) {
  auto delegate = launch();
  auto& push = sdk::PushClient::shared();
  const kit::Json userInfo = {{"aps", {{"alert", "新订单"}}}, {"orderId", 42}};

  // The trigger decides: a notification from the push service is handed over with its userInfo
  // unchanged, a local one is shown but not handed over.
  sdk::PushNotification remote{sdk::PushNotification::Trigger::Push, userInfo};
  sdk::PushNotification local{sdk::PushNotification::Trigger::Local, {{"local", true}}};
  EXPECT_TRUE(push.simulateForegroundNotification(remote));
  EXPECT_TRUE(push.simulateForegroundNotification(local));
  EXPECT_EQ(push.presentationOptions(), (std::vector<int>{sdk::notification::kAlert, sdk::notification::kAlert}))
      << "shown as an alert, without sound or badge, local ones too";
  EXPECT_EQ(push.handledNotifications(), std::vector<kit::Json>{userInfo}) << "a local notification is not handed over";

  EXPECT_TRUE(push.simulateOpenedNotification(remote));
  EXPECT_TRUE(push.simulateOpenedNotification(local));
  EXPECT_EQ(push.openedCompletions(), 2);
  // Two by now: the remote one was handed over when shown and again when opened. The local one
  // added nothing, though its completion was called, which makes two completions as well.
  EXPECT_EQ(push.handledNotifications().size(), 2u);

  auto& application = kit::Application::sharedApplication();
  delegate->applicationDidReceiveRemoteNotification(application, userInfo);
  std::optional<AppDelegate::BackgroundFetchResult> fetched;
  // The result must already be there when this call returns, since no pump comes before the check.
  // This callback and the one before it each hand over one notification, which brings the count
  // from 2 to 4.
  delegate->applicationDidReceiveRemoteNotificationFetchCompletionHandler(
      application, userInfo, [&](AppDelegate::BackgroundFetchResult result) { fetched = result; });
  EXPECT_EQ(fetched, AppDelegate::BackgroundFetchResult::NewData);
  EXPECT_EQ(push.handledNotifications().size(), 4u);

  delegate->applicationDidRegisterForRemoteNotificationsWithDeviceToken(application, {0xde, 0xad, 0xbe, 0xef});
  // A failed registration only has to be survived: the token list still holds just the one token
  // given before it.
  delegate->applicationDidFailToRegisterForRemoteNotificationsWithError(application, "no network");
  EXPECT_EQ(push.deviceTokens(), (std::vector<std::vector<std::uint8_t>>{{0xde, 0xad, 0xbe, 0xef}}));
}

}  // namespace
}  // namespace lz
