#include "payment/WeChatPayBridge.h"

#include "sdk/WeChatClient.h"

namespace lz {

namespace {
std::string& keptAppId() {
  static std::string appId;
  return appId;
}
}  // namespace

void WeChatPayBridge::zqAdd_registerWeiXinWithAppID(const std::string& appId) {
  keptAppId() = appId;
  sdk::WeChatClient::shared().registerApp(appId);
}

void WeChatPayBridge::zqAdd_handleOpenURL(const std::string&) {}

const std::string& WeChatPayBridge::registeredAppId() { return keptAppId(); }

}  // namespace lz
