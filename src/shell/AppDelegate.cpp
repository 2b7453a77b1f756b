/*
 * Starts the app and routes what the system hands it. Launch installs the screen routes, puts off
 * everything that needs settings until AppSettings has settled, and shows a window whose root
 * depends on the stored session. Opened URLs go to the payment bridges or straight to the WeChat
 * client, and a decoded WeChat response comes back through onResp, which tells the user the
 * result. Push messages are passed on to PushClient.
 */
#include "shell/AppDelegate.h"

#include "api/BaseAPI.h"
#include "app/AppSettings.h"
#include "app/ObjectHelper.h"
#include "app/records/SessionStore.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/Value.h"
#include "kit/net/HttpClient.h"
#include "kit/ui/Device.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Target.h"
#include "payment/AlipayBridge.h"
#include "payment/WeChatPayBridge.h"
#include "screen/BaseNavigationController.h"
#include "sdk/AnalyticsCollector.h"
#include "sdk/NotificationOptions.h"
#include "sdk/PushClient.h"
#include "sdk/ShareSheet.h"
#include "sdk/WeChatClient.h"
#include "sdk/WeChatPayResponse.h"
#include "shell/LoadingViewController.h"
#include "shell/SessionStart.h"
#include "shell/ShellRoutes.h"
#include "shell/TabbarController.h"


namespace lz {

namespace {

constexpr double kNotificationCentreSystemVersion = 10;
// Observers match on this string, so it must stay the same as the name they register for.
constexpr const char* kRefreshOrderData = "refreshOrderData";

}  // namespace

bool AppDelegate::applicationDidFinishLaunchingWithOptions(kit::Application& application,
                                                           const kit::Json& launchOptions) {
  // Screens can reach the top of the app, and every navigation bar has the common look,
  // before any screen exists.
  ShellRoutes::install();
  BaseNavigationController::load();

  // The settings file may still be on its way: what the settings set up waits for them, and the
  // first screen offers nothing that sends a request before they are settled (SessionStart).
  AppSettings::whenSettled([weak = weak_from_this(), launchOptions] {
    // May run after launch has returned, hence the copied launchOptions and the weak pointer: if
    // the delegate is gone, nothing is set up.
    if (auto self = weak.lock()) self->setupFromSettings(launchOptions);
  });
  application.setApplicationIconBadgeNumber(0);

  window_ = std::make_shared<kit::Window>();
  window_->setBackgroundColor(kit::Color::whiteColor());
  // Hands over the function, not a controller, so the session is read when SessionStart calls it.
  sessionStart_ = SessionStart::begin(window_, &AppDelegate::rootViewControllerForSession);
  window_->makeKeyAndVisible();
  return true;
}

void AppDelegate::setupFromSettings(const kit::Json& launchOptions) {
  setupRequestFilters();
  setupShareAndAnalytics();
  WeChatPayBridge::zqAdd_registerWeiXinWithAppID(AppSettings::shared().weChatAppId());
  registerForPush(launchOptions);
}

void AppDelegate::setupRequestFilters() {
  const auto& settings = AppSettings::shared();
  kit::HttpClient::shared().setBaseUrl(settings.apiBaseUrl());
  kit::HttpClient::shared().setCdnUrl(settings.cdnUrl());
  // The store's version lookup is the one request outside the API server.
  if (!settings.storeLookupUrl().empty()) BaseAPI::setStoreLookupUrl(settings.storeLookupUrl());
}

void AppDelegate::setupShareAndAnalytics() {
  const auto& settings = AppSettings::shared();
  auto& share = sdk::ShareSheet::shared();
  share.setAppKey(settings.shareAppKey());
  share.setWeChatAppId(settings.weChatAppId(), settings.weChatAppSecret(), settings.shareRedirectUrl());

  auto& analytics = sdk::AnalyticsCollector::shared();
  analytics.setCrashReportEnabled(true);
  analytics.setEncryptEnabled(true);
  analytics.setAppVersion(kit::Application::sharedApplication().shortVersionString());
  analytics.setLogEnabled(true);
  // Started last, so the flags and the app version are in place before collection begins.
  analytics.startWithConfigure({settings.analyticsAppKey(), settings.analyticsChannel()});
}

void AppDelegate::registerForPush(const kit::Json& launchOptions) {
  auto& push = sdk::PushClient::shared();
  // System 10 and later register with an entity and name this object, held weakly, as the
  // delegate; 9.3, for example, passes the types alone.
  if (kit::Device::currentDevice().systemVersionNumber() >= kNotificationCentreSystemVersion) {
    sdk::PushRegistrationEntity entity;
    entity.types = kRemoteNotificationTypes;
    push.registerForRemoteNotificationConfig(entity, weak_from_this());
  } else {
    push.registerForRemoteNotificationTypes(kRemoteNotificationTypes);
  }
  const auto& settings = AppSettings::shared();
  push.setupWithOption(launchOptions, settings.pushAppKey(), settings.pushChannel(), settings.pushProduction());
  push.registrationIDCompletionHandler([](int, const std::string&) {});
}

// The tabs need both a token and a prepay value of at least 1: no token means welcome without
// looking further, and a token with prepay 0 still means welcome.
bool AppDelegate::sessionNeedsWelcome() {
  auto& session = SessionStore::shared();
  auto token = session.token();
  if (ObjectHelper::isNullString(token)) return true;
  return SessionStore::integer(session.isPrepay()) < 1;
}

std::shared_ptr<kit::ViewController> AppDelegate::rootViewControllerForSession() {
  if (sessionNeedsWelcome()) {
    // The loading screen gets a navigation controller around it, so it can push further screens;
    // the tab controller is the root itself.
    return std::make_shared<kit::NavigationController>(std::make_shared<LoadingViewController>());
  }
  return std::make_shared<TabbarController>();
}

// Both bridges see every URL and each must pick out its own. Their results aren't consulted: the
// answer is true whichever took it.
bool AppDelegate::applicationOpenURLOptions(kit::Application&, const std::string& url, const kit::Json&) {
  WeChatPayBridge::zqAdd_handleOpenURL(url);
  AlipayBridge::zqAdd_handleOpenURL(url);
  return true;
}

// Bypasses the bridges, so the result is the client's own: false for a foreign scheme or a URL
// without a response. Otherwise onResp has already run when this returns.
bool AppDelegate::applicationHandleOpenURL(kit::Application&, const std::string& url) {
  return sdk::WeChatClient::shared().handleOpenURL(url, *this);
}

// The entry WeChatClient::returnToApp posts its URL to; it supplies the shared application and
// empty options.
bool AppDelegate::applicationOpenURL(const std::string& url) {
  return applicationOpenURLOptions(kit::Application::sharedApplication(), url, kit::Json::object());
}

void AppDelegate::onResp(const sdk::WeChatResponse& response) {
  std::optional<std::string> title;
  std::string message = kit::format("errcode:%d", response.errCode());
  // The kind is tested before the code because the codes are shared: 0 on a non-pay response must
  // not announce a paid order. Such a response shows no title and just its number, such as
  // "errcode:-4". A URL ending in "ret=-2" arrives as a pay response and takes the cancelled
  // branch.
  if (dynamic_cast<const sdk::WeChatPayResponse*>(&response)) {
    title = "支付结果";
    switch (response.errCode()) {
      case sdk::WeChatResponse::kSuccess:
        message = "订单支付成功！";
        kit::NotificationCenter::defaultCenter().post(kRefreshOrderData);
        break;
      case sdk::WeChatResponse::kUserCancel:
        message = "您已取消本次支付！";
        // Cancelling refreshes the order data just as paying does; the failure branch posts
        // nothing.
        kit::NotificationCenter::defaultCenter().post(kRefreshOrderData);
        break;
      // Takes every remaining code, such as -1 when the provider refused the payment.
      default:
        message = "订单支付失败！";
        break;
    }
  }
  // Weak, so an alert still on screen doesn't keep the app delegate alive.
  std::weak_ptr<kit::AlertViewDelegate> delegate = weak_from_this();
  std::make_shared<kit::AlertView>(title, message, delegate, "OK")->show();
}

void AppDelegate::applicationDidRegisterForRemoteNotificationsWithDeviceToken(
    kit::Application&, const std::vector<std::uint8_t>& deviceToken) {
  sdk::PushClient::shared().registerDeviceToken(deviceToken);
}

void AppDelegate::applicationDidFailToRegisterForRemoteNotificationsWithError(kit::Application&, const std::string&) {}

void AppDelegate::applicationDidReceiveRemoteNotificationFetchCompletionHandler(
    kit::Application&, const kit::Json& userInfo, const FetchCompletionHandler& completionHandler) {
  sdk::PushClient::shared().handleRemoteNotification(userInfo);
  // Called after the push client has had the message, since iOS may suspend the app once the
  // handler has run. The result is NewData whatever the message held.
  if (completionHandler) completionHandler(BackgroundFetchResult::NewData);
}

void AppDelegate::applicationDidReceiveRemoteNotification(kit::Application&, const kit::Json& userInfo) {
  sdk::PushClient::shared().handleRemoteNotification(userInfo);
}

void AppDelegate::willPresentNotification(const sdk::PushNotification& notification,
                                          PresentationCompletion completion) {
  // Only remote pushes are reported to the push client; a local notification skips this but is
  // still shown.
  if (notification.isPush()) sdk::PushClient::shared().handleRemoteNotification(notification.userInfo);
  if (completion) completion(sdk::notification::kAlert);
}

void AppDelegate::didReceiveNotificationResponse(const sdk::PushNotification& notification,
                                                 ResponseCompletion completion) {
  if (notification.isPush()) sdk::PushClient::shared().handleRemoteNotification(notification.userInfo);
  // Runs for local notifications as well, because the system waits for it after each response.
  if (completion) completion();
}

// The lifecycle hooks do nothing; the icon badge, for one, is cleared at launch and not on each
// return to the foreground.
void AppDelegate::applicationWillResignActive(kit::Application&) {}
void AppDelegate::applicationDidEnterBackground(kit::Application&) {}
void AppDelegate::applicationWillEnterForeground(kit::Application&) {}
void AppDelegate::applicationDidBecomeActive(kit::Application&) {}
void AppDelegate::applicationWillTerminate(kit::Application&) {}

}  // namespace lz
