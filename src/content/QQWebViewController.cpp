/*
 * Shows a web page whose address comes from the settings and lets a pull-down reload it. The first
 * call to webView() does the wiring: it makes this controller the delegate, keeps the scroll view
 * and starts the request. A pull runs reloadPage, and the delegate callbacks then end the header's
 * refreshing state.
 */
#include "content/QQWebViewController.h"

#include "app/AppSettings.h"
#include "content/ContentStyle.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/RefreshHeader.h"
#include "screen/Lazy.h"
#include "screen/PageStyle.h"
#include "screen/Palette.h"

namespace lz {

void QQWebViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  auto root = view();
  root->addSubview(webView());
  webView()->makeConstraints([&](kit::ConstraintMaker& make) { make.edges().equalTo(root); });
}

void QQWebViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  view()->setBackgroundColor(palette::kPage);
  PageStyle::showBar(*this, "使用说明");
}

void QQWebViewController::reloadPage() { webView()->reload(); }

// The pull-down ends when the page it reloads is in, or has failed.
void QQWebViewController::webViewDidFinishLoad(kit::WebView&) { endRefreshing(); }

// A failure reported while the web view is still loading does not end the pull-down, since another
// load is under way and its own callback will do so.
void QQWebViewController::webViewDidFailLoadWithError(kit::WebView& webView, const kit::WebLoadError&) {
  if (!webView.isLoading()) endRefreshing();
}

// scrollView_ is null until webView() has been built, and the header is looked up on it each time
// instead of being kept in a field.
void QQWebViewController::endRefreshing() {
  if (!scrollView_) return;
  if (auto header = kit::RefreshHeader::of(*scrollView_)) header->endRefreshing();
}

// Built with the usage page loading.
const std::shared_ptr<kit::WebView>& QQWebViewController::webView() {
  return lazy(webView_, [&] {
    auto made = std::make_shared<kit::WebView>();
    // The delegate is set before the request starts, so the callbacks of the first load reach this
    // controller too.
    made->setDelegate(kit::weakFrom(this));
    scrollView_ = made->scrollView();
    ContentStyle::hideScrollDecorations(*made);
    const std::string& usagePage = AppSettings::shared().usagePageUrl();
    if (!usagePage.empty()) made->loadRequest(usagePage);
    auto header = kit::RefreshHeader::attach(scrollView_, kit::RefreshStyle::ArrowAndStateText);
    header->setRefreshingTarget(this, &QQWebViewController::reloadPage);
    return made;
  });
}

}  // namespace lz
