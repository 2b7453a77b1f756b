#include "sdk/WeChatClient.h"

#include "kit/foundation/RunLoop.h"
#include "kit/ui/Application.h"
#include "sdk/PaymentService.h"
#include "sdk/WeChatPayResponse.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <optional>
#include <utility>

namespace sdk {
namespace {

constexpr const char* kPayReturnPath = "://pay/?returnKey=&ret=";
constexpr const char* kPayPath = "://pay/";
constexpr const char* kRetKey = "ret=";

// The code after "ret=" in the query of a returning pay URL ("<scheme>://pay/?…"), if it is a
// whole number. Only the pay path right after the scheme makes a URL a pay URL: one that only
// mentions it (in another path or in its query) carries no pay result.
std::optional<int> returnCode(const std::string& url) {
  const auto schemeEnd = url.find(':');
  if (schemeEnd == std::string::npos || url.compare(schemeEnd, std::strlen(kPayPath), kPayPath) != 0) {
    return std::nullopt;
  }
  const auto query = url.find('?', schemeEnd);
  if (query == std::string::npos) return std::nullopt;
  std::size_t at = query + 1;
  while (at < url.size()) {
    const std::size_t end = std::min(url.find('&', at), url.size());
    if (url.compare(at, std::strlen(kRetKey), kRetKey) == 0) {
      const std::string text = url.substr(at + std::strlen(kRetKey), end - at - std::strlen(kRetKey));
      int code = 0;
      const auto [rest, error] = std::from_chars(text.data(), text.data() + text.size(), code);
      if (error == std::errc() && rest == text.data() + text.size() && !text.empty()) return code;
      return std::nullopt;
    }
    at = end + 1;
  }
  return std::nullopt;
}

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
  const bool sent = isRegistered() && (weChatInstalled_ || presenter_);
  requests_.push_back({request, sent});
  if (sent && presenter_) {
    presenter_(promptFor(request), [this, request](ServiceAnswer answer) { answered(request, answer); });
  }
  return sent;
}

ServicePrompt WeChatClient::promptFor(const WeChatPayRequest& request) {
  ServicePrompt prompt;
  prompt.service = "微信支付";
  prompt.subject = "商户号 " + request.partnerId;
  prompt.detail = "订单 " + request.prepayId;
  prompt.confirmTitle = "确认支付";
  prompt.failTitle = "支付失败";
  prompt.accent = kWeChatGreen;
  return prompt;
}

void WeChatClient::answered(const WeChatPayRequest& request, ServiceAnswer answer) const {
  switch (answer) {
    case ServiceAnswer::Cancelled:
      returnToApp(WeChatResponse::kUserCancel);
      return;
    case ServiceAnswer::Failed:
      returnToApp(WeChatResponse::kCommonError);
      return;
    case ServiceAnswer::Confirmed:
      break;
  }
  PaymentService::shared().confirm(PaymentService::kWeChatChannel,
                                   {{"prepayid", request.prepayId}, {"partnerid", request.partnerId}},
                                   [this](bool taken) {
                                     returnToApp(taken ? WeChatResponse::kSuccess : WeChatResponse::kCommonError);
                                   });
}

// As the WeChat app does: it opens the app's own URL, which the system hands to the
// application delegate on a later turn of the loop (never inside the send, whose caller keeps
// its completion only once the send has returned).
void WeChatClient::returnToApp(int errCode) const {
  if (!isRegistered()) return;
  const std::string url = appId_ + kPayReturnPath + std::to_string(errCode);
  kit::RunLoop::main().post([url] {
    if (auto delegate = kit::Application::sharedApplication().delegate()) delegate->applicationOpenURL(url);
  });
}

bool WeChatClient::isOwnUrl(const std::string& url) const {
  if (!isRegistered()) return false;
  const auto colon = url.find(':');
  return colon != std::string::npos && lowercase(url.substr(0, colon)) == lowercase(appId_);
}

bool WeChatClient::handleOpenURL(const std::string& url, WeChatResponseDelegate& delegate) {
  handledUrls_.push_back(url);
  if (!isOwnUrl(url)) return false;
  auto response = responseFor(url);
  if (!response) return false;
  delegate.onResp(*response);
  return true;
}

std::shared_ptr<const WeChatResponse> WeChatClient::responseFor(const std::string& url) {
  if (!responses_.empty()) {
    auto response = std::move(responses_.front());
    responses_.pop_front();
    return response;
  }
  if (auto code = returnCode(url)) return std::make_shared<WeChatPayResponse>(*code);
  return nullptr;
}

void WeChatClient::simulateResponse(std::shared_ptr<const WeChatResponse> response) {
  if (response) responses_.push_back(std::move(response));
}

}  // namespace sdk
