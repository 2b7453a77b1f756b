#pragma once
// "雀鸣币": the partner's web page for the logged-in agent, shown in the app. While the page
// shown comes from the partner's base address, its bridge links pay an order through Alipay
// ("lz:charge") or share a link to a WeChat chat ("lz:WeiXinShare"); the partner's answer page
// then tells it how that went.
#include "content/QuemingBridgeLink.h"
#include "kit/media/Image.h"
#include "kit/net/WebView.h"
#include "screen/BaseViewController.h"
#include "screen/InFlightGuard.h"

#include <memory>
#include <string>

namespace lz {

class QuemingViewController : public BaseViewController, public kit::WebViewDelegate {
 public:
  // The partner page for the session's user, and its answer pages ("succeed", "failure",
  // "shareSucceed"), with the values percent-encoded.
  static std::string partnerPageUrl();
  static std::string answerPageUrl(const std::string& answer);

  kit::RectEdge edgesForExtendedLayout() const override { return kit::RectEdge::None; }
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  // Pays the order text and loads the answer page; nothing while a payment awaits its end.
  void chageQuemingAction(const std::string& order);
  // Opens the share sheet for the link; a share that went through loads the answer page.
  void shareAction(const QuemingBridgeLink::Share& share);

  const std::shared_ptr<kit::WebView>& webView();

  bool webViewShouldStartLoadWithRequest(kit::WebView& webView, const std::string& url,
                                         kit::WebNavigationType type) override;
  void webViewDidStartLoad(kit::WebView& webView) override;
  void webViewDidFinishLoad(kit::WebView& webView) override;
  void webViewDidFailLoadWithError(kit::WebView& webView, const kit::WebLoadError& error) override;

 private:
  void setupConfigureView();
  // The page shown lies under the partner's base address.
  static bool showsPartnerPage(const kit::WebView& webView);
  void presentShare(const QuemingBridgeLink::Share& share, kit::ImagePtr image);

  InFlightGuard payGuard_;
  std::shared_ptr<kit::WebView> webView_;
};

}  // namespace lz
