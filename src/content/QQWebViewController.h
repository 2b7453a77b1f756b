#pragma once
// "使用说明": the hosted page of usage instructions (its address is a setting). Pulling the
// page down reloads the page shown.
#include "kit/net/WebView.h"
#include "kit/ui/ScrollView.h"
#include "screen/BaseViewController.h"

#include <memory>

namespace lz {

class QQWebViewController : public BaseViewController, public kit::WebViewDelegate {
 public:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  // Reloads the page shown (the pull-down's action).
  void reloadPage();

  const std::shared_ptr<kit::WebView>& webView();
  // The web view's own scroll view, which carries the pull-down header.
  const std::shared_ptr<kit::ScrollView>& scrollView() const { return scrollView_; }

  void webViewDidFinishLoad(kit::WebView& webView) override;
  void webViewDidFailLoadWithError(kit::WebView& webView, const kit::WebLoadError& error) override;

 private:
  void endRefreshing();

  std::shared_ptr<kit::WebView> webView_;
  std::shared_ptr<kit::ScrollView> scrollView_;
};

}  // namespace lz
