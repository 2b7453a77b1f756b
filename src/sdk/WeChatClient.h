#pragma once
// Stand-in for the WeChat platform client. It records what it is asked.
//
// With a presenter (the program installs ServiceSheet) the sheet stands in for the WeChat
// app: a pay request of a registered app is sent, the person sees the merchant and the prepay
// order with "确认支付", "取消" and "支付失败", and the answer comes back as the WeChat app
// returns it, through the application delegate's URL entry with "<app id>://pay/?returnKey=
// &ret=<code>": 0 once the provider took the confirmed payment (PaymentService), -2 when
// cancelled, -1 when it failed or the provider refused it.
//
// Without a presenter tests decide what it reports, through the simulate... operations,
// which the app itself never calls:
// - whether a pay request reaches the WeChat app (by default there is no WeChat app, so
//   nothing is sent);
// - which response a returning URL carries (a queued one goes before the URL's own "ret").
// A URL is the client's own when its scheme is the registered application id (any case), as
// the WeChat app returns to "<app id>://...".
#include "sdk/ServicePrompt.h"
#include "sdk/WeChatPayRequest.h"
#include "sdk/WeChatResponse.h"
#include "sdk/WeChatResponseDelegate.h"

#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace sdk {

class WeChatClient {
 public:
  struct SentRequest {
    WeChatPayRequest request;
    bool sent = false;
  };

  static WeChatClient& shared();
  // Back to the state of a fresh process (tests).
  void reset();
  // Who stands in for the WeChat app; none: requests reach it only as simulateWeChatInstalled says.
  void setPresenter(ServicePresenter presenter) { presenter_ = std::move(presenter); }
  // What the person is asked about a pay request: the merchant and prepay order (the prepay
  // fields name no amount).
  static ServicePrompt promptFor(const WeChatPayRequest& request);

  // An empty id registers nothing and answers false: the client stays unconfigured.
  bool registerApp(const std::string& appId);
  bool isRegistered() const { return !appId_.empty(); }
  const std::string& appId() const { return appId_; }

  // Answers whether the request reached the WeChat app: only when an id is registered and
  // the WeChat app is there.
  bool sendReq(const WeChatPayRequest& request);

  // For a URL of its own that carries a response (a queued one, else a pay URL's "ret"),
  // hands the response to `delegate` before it returns and answers true; any other URL is
  // left alone (false).
  bool handleOpenURL(const std::string& url, WeChatResponseDelegate& delegate);

  // What it was asked.
  const std::vector<std::string>& registrations() const { return registrations_; }
  const std::vector<SentRequest>& requests() const { return requests_; }
  const std::vector<std::string>& handledUrls() const { return handledUrls_; }

  // Tests only.
  void simulateWeChatInstalled(bool installed) { weChatInstalled_ = installed; }
  // Queues the response that the next URL of its own carries (first queued, first carried).
  void simulateResponse(std::shared_ptr<const WeChatResponse> response);
  std::size_t pendingResponses() const { return responses_.size(); }

 private:
  bool isOwnUrl(const std::string& url) const;
  std::shared_ptr<const WeChatResponse> responseFor(const std::string& url);
  void answered(const WeChatPayRequest& request, ServiceAnswer answer) const;
  void returnToApp(int errCode) const;

  ServicePresenter presenter_;
  std::string appId_;
  bool weChatInstalled_ = false;
  std::vector<std::string> registrations_;
  std::vector<SentRequest> requests_;
  std::vector<std::string> handledUrls_;
  std::deque<std::shared_ptr<const WeChatResponse>> responses_;
};

}  // namespace sdk
