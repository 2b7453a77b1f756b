#include "sdk/WeChatClient.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace sdk {
namespace {

std::string lowercase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

}  // namespace

WeChatClient& WeChatClient::shared() {
  static WeChatClient client;
  return client;
}

void WeChatClient::reset() { *this = WeChatClient(); }

bool WeChatClient::registerApp(const std::string& appId) {
  registrations_.push_back(appId);
  if (appId.empty()) return false;
  appId_ = appId;
  return true;
}

bool WeChatClient::sendReq(const WeChatPayRequest& request) {
  const bool sent = isRegistered() && weChatInstalled_;
  requests_.push_back({request, sent});
  return sent;
}

bool WeChatClient::isOwnUrl(const std::string& url) const {
  if (!isRegistered()) return false;
  const auto colon = url.find(':');
  return colon != std::string::npos && lowercase(url.substr(0, colon)) == lowercase(appId_);
}

bool WeChatClient::handleOpenURL(const std::string& url, WeChatResponseDelegate& delegate) {
  handledUrls_.push_back(url);
  if (!isOwnUrl(url) || responses_.empty()) return false;
  auto response = std::move(responses_.front());
  responses_.pop_front();
  delegate.onResp(*response);
  return true;
}

void WeChatClient::simulateResponse(std::shared_ptr<const WeChatResponse> response) {
  if (response) responses_.push_back(std::move(response));
}

}  // namespace sdk
