#pragma once
// The application delegate: the launch sequence (server address and outside services once the
// settings are settled, window and root screen, the latter once the stored session is read and
// the settings settled: SessionStart), the entries by which
// payment apps return with a URL, the pay-result alert of the WeChat client's older URL entry,
// and the hand-over of push notifications to the push client. It lives as long as the
// application and must be owned by a std::shared_ptr before launch (the push client and the
// alerts refer to it weakly).
#include "kit/foundation/Json.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Application.h"
#include "kit/ui/Window.h"
#include "sdk/PushRegistrationDelegate.h"
#include "sdk/WeChatResponseDelegate.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lz {

class SessionStart;

class AppDelegate : public kit::ApplicationDelegate,
                    public sdk::PushRegistrationDelegate,
                    public sdk::WeChatResponseDelegate,
                    public kit::AlertViewDelegate,
                    public std::enable_shared_from_this<AppDelegate> {
 public:
  enum class BackgroundFetchResult { NewData, NoData, Failed };
  using FetchCompletionHandler = std::function<void(BackgroundFetchResult)>;

  // The notification kinds the app registers for: alert, badge and sound.
  static constexpr int kRemoteNotificationTypes = 7;

  // Runs the launch sequence; answers true.
  bool applicationDidFinishLaunchingWithOptions(kit::Application& application, const kit::Json& launchOptions);
  // The request client's base URL and CDN URL, both the configured server address; the store
  // lookup's address when one is configured.
  void setupRequestFilters();

  // The current URL entry: offers the URL to the WeChat bridge, then to the Alipay bridge;
  // answers true whatever they did.
  bool applicationOpenURLOptions(kit::Application& application, const std::string& url, const kit::Json& options);
  // The older URL entry: the WeChat client decodes the URL and calls onResp.
  bool applicationHandleOpenURL(kit::Application& application, const std::string& url);
  // A URL handed to the app from outside goes to the current entry.
  bool applicationOpenURL(const std::string& url) override;

  // Shows "支付结果" for a pay response (posting "refreshOrderData" on success and cancel), or
  // an untitled "errcode:%d" for any other response.
  void onResp(const sdk::WeChatResponse& response) override;

  void applicationDidRegisterForRemoteNotificationsWithDeviceToken(kit::Application& application,
                                                                   const std::vector<std::uint8_t>& deviceToken);
  void applicationDidFailToRegisterForRemoteNotificationsWithError(kit::Application& application,
                                                                   const std::string& error);
  void applicationDidReceiveRemoteNotificationFetchCompletionHandler(kit::Application& application,
                                                                     const kit::Json& userInfo,
                                                                     const FetchCompletionHandler& completionHandler);
  void applicationDidReceiveRemoteNotification(kit::Application& application, const kit::Json& userInfo);

  // The notification centre (OS version 10 on): push notifications go to the push client;
  // one in the foreground is shown as an alert only.
  void willPresentNotification(const sdk::PushNotification& notification, PresentationCompletion completion) override;
  void didReceiveNotificationResponse(const sdk::PushNotification& notification,
                                      ResponseCompletion completion) override;

  void applicationWillResignActive(kit::Application& application);
  void applicationDidEnterBackground(kit::Application& application);
  void applicationWillEnterForeground(kit::Application& application);
  void applicationDidBecomeActive(kit::Application& application);
  void applicationWillTerminate(kit::Application& application);

  const kit::WindowPtr& window() const { return window_; }
  void setWindow(kit::WindowPtr window) { window_ = std::move(window); }

  // Whether the stored session is of a user who is logged out or whose first order is unpaid:
  // a blank token, or an integer isPrepay below 1.
  static bool sessionNeedsWelcome();

 private:
  // The server address, the outside services and push, from the settings.
  void setupFromSettings(const kit::Json& launchOptions);
  void setupShareAndAnalytics();
  void registerForPush(const kit::Json& launchOptions);
  static std::shared_ptr<kit::ViewController> rootViewControllerForSession();

  kit::WindowPtr window_;
  // The first screen while the stored session is read off the loop.
  std::shared_ptr<SessionStart> sessionStart_;
};

}  // namespace lz
