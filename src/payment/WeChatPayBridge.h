#pragma once
// The bridge between the app and the WeChat client for payments: start-up registers the
// application id through it, and returning URLs reach it first. For now it registers the id
// and keeps it; paying through WeChat comes with the payment screens, so no payment ever
// waits for a result here and handling a URL does nothing.
#include <string>

namespace lz {

class WeChatPayBridge {
 public:
  // Registers the id with the WeChat client and keeps it for later pay requests.
  static void zqAdd_registerWeiXinWithAppID(const std::string& appId);
  // Acts only while a payment sent through the bridge waits for its result.
  static void zqAdd_handleOpenURL(const std::string& url);

  static const std::string& registeredAppId();
};

}  // namespace lz
