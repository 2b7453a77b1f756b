#include "kit/net/WebView.h"

#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Text.h"
#include "kit/media/Image.h"
#include "kit/net/HttpClient.h"
#include "kit/net/HttpRequest.h"
#include "kit/net/TransportRules.h"
#include "kit/ui/Font.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/ScrollView.h"

#include <curl/curl.h>

#include <cctype>

namespace kit {

namespace {

constexpr double kPageMargin = 8;
constexpr double kShadowHeight = 6;

bool hasScheme(const std::string& address) {
  if (address.empty() || !std::isalpha(static_cast<unsigned char>(address[0]))) return false;
  for (char c : address) {
    if (c == ':') return true;
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return false;
  }
  return false;
}

bool isWebAddress(const std::string& url) { return TransportRules::check(url) != HttpResponse::Failure::BadUrl; }

// `href` resolved against the web address `base` (RFC 3986), or nothing.
std::string resolveAgainst(const std::string& base, const std::string& href) {
  CURLU* handle = curl_url();
  if (!handle) return {};
  std::string resolved;
  char* out = nullptr;
  if (curl_url_set(handle, CURLUPART_URL, base.c_str(), 0) == CURLUE_OK &&
      curl_url_set(handle, CURLUPART_URL, href.c_str(), 0) == CURLUE_OK &&
      curl_url_get(handle, CURLUPART_URL, &out, 0) == CURLUE_OK && out) {
    resolved = out;
  }
  curl_free(out);
  curl_url_cleanup(handle);
  return resolved;
}

// The address the reply came from after any redirects; `asked` when no exchange was made.
std::string answeredFrom(const HttpResponse& response, const std::string& asked) {
  return response.url.empty() ? asked : response.url;
}

}  // namespace

WebView::WebView() : WebView(Rect()) {}

WebView::WebView(Rect frame) : View(frame) {
  setBackgroundColor(Color::whiteColor());
  scrollView_ = std::make_shared<ScrollView>();
  scrollView_->setAlwaysBounceVertical(true);
  addSubview(scrollView_);
  // The shadows that show when the page is pulled past its edges.
  for (int i = 0; i < 2; ++i) {
    auto shadow = std::make_shared<ImageView>(Image::named("kit_web_shadow"));
    shadow->setUserInteractionEnabled(false);
    scrollView_->addSubview(shadow);
    shadows_.push_back(shadow);
  }
  pageLabel_ = std::make_shared<Label>();
  pageLabel_->setNumberOfLines(0);
  pageLabel_->setFont(Font::systemFontOfSize(16));
  pageLabel_->setUserInteractionEnabled(false);
  scrollView_->addSubview(pageLabel_);
}

WebView::~WebView() = default;

HttpClient& WebView::client() const { return client_ ? *client_ : HttpClient::shared(); }

// --- Loading ----------------------------------------------------------------------------

void WebView::loadRequest(const std::string& url) {
  if (!ask(url, WebNavigationType::Other)) return;
  open(Source{false, url, {}, {}}, WebNavigationType::Other);
}

void WebView::loadHTMLString(std::string html, std::string baseUrl) {
  if (!isWebAddress(baseUrl)) baseUrl.clear();
  if (!ask(baseUrl.empty() ? kBlankUrl : baseUrl, WebNavigationType::Other)) return;
  open(Source{true, {}, std::move(html), std::move(baseUrl)}, WebNavigationType::Other);
}

void WebView::reload() {
  Source source = hasPage_ ? shown_ : Source{false, requestUrl_, {}, {}};
  if (!hasPage_ && source.url.empty()) return;
  if (!ask(source.address(), WebNavigationType::Reload)) return;
  open(source, WebNavigationType::Reload);
}

void WebView::stopLoading() {
  if (!loading_) return;
  ++generation_;
  loading_ = false;
  requestUrl_ = hasPage_ ? pageUrl_ : std::string();
}

bool WebView::followLink(const std::string& href) {
  const std::string url = resolve(href);
  if (url.empty()) return false;
  if (!ask(url, WebNavigationType::LinkClicked)) return true;
  open(Source{false, url, {}, {}}, WebNavigationType::LinkClicked);
  return true;
}

std::string WebView::resolve(const std::string& href) const {
  const std::string trimmed = text::trim(href);
  if (trimmed.empty() || hasScheme(trimmed) || baseUrl_.empty()) return trimmed;
  std::string resolved = resolveAgainst(baseUrl_, trimmed);
  return resolved.empty() ? trimmed : resolved;
}

bool WebView::ask(const std::string& url, WebNavigationType type) {
  auto keep = shared_from_this();
  auto d = delegate();
  return !d || d->webViewShouldStartLoadWithRequest(*this, url, type);
}

void WebView::open(const Source& source, WebNavigationType) {
  auto keep = shared_from_this();
  if (!source.givenHtml && !isWebAddress(source.url)) {
    // Never fetched; what is shown stays.
    fail(WebLoadError{WebLoadError::Kind::UnsupportedUrl, source.url, HttpResponse::Failure::BadUrl, 0});
    return;
  }
  cancelRunning();
  const unsigned long generation = ++generation_;
  loading_ = true;
  requestUrl_ = source.address();
  if (auto d = delegate()) d->webViewDidStartLoad(*this);
  if (generation != generation_) return;  // the delegate started another load

  std::weak_ptr<View> weak = weak_from_this();
  if (source.givenHtml) {
    RunLoop::main().post([weak, generation, source] {
      auto self = std::static_pointer_cast<WebView>(weak.lock());
      if (!self || generation != self->generation_) return;
      self->loading_ = false;
      self->shown_ = source;
      self->show(source.html, source.htmlBase);
      if (auto d = self->delegate()) d->webViewDidFinishLoad(*self);
    });
    return;
  }
  auto request = std::make_shared<HttpRequest>(source.url);
  request->start(
      client(),
      [weak, generation, source](HttpRequest& done) {
        auto self = std::static_pointer_cast<WebView>(weak.lock());
        if (!self || generation != self->generation_) return;
        self->loading_ = false;
        // The page is known by the address it came from, so a redirect elsewhere is never
        // taken for the address asked.
        Source arrived = source;
        arrived.url = answeredFrom(done.response(), source.url);
        self->shown_ = arrived;
        self->show(done.responseString(), arrived.url);
        if (auto d = self->delegate()) d->webViewDidFinishLoad(*self);
      },
      [weak, generation, source](HttpRequest& failed) {
        auto self = std::static_pointer_cast<WebView>(weak.lock());
        if (!self || generation != self->generation_) return;
        self->loading_ = false;
        self->requestUrl_ = self->hasPage_ ? self->pageUrl_ : source.url;
        self->fail(WebLoadError{WebLoadError::Kind::Network, answeredFrom(failed.response(), source.url),
                                failed.response().failure, failed.responseStatusCode()});
      });
}

void WebView::cancelRunning() {
  if (!loading_) return;
  const std::string url = requestUrl_;
  ++generation_;
  loading_ = false;
  fail(WebLoadError{WebLoadError::Kind::Cancelled, url, HttpResponse::Failure::None, 0});
}

void WebView::fail(WebLoadError error) {
  auto keep = shared_from_this();
  if (auto d = delegate()) d->webViewDidFailLoadWithError(*this, error);
}

void WebView::show(const std::string& html, const std::string& url) {
  page_ = HtmlDocument(html);
  hasPage_ = true;
  pageUrl_ = url;
  baseUrl_ = url;
  requestUrl_ = url.empty() ? kBlankUrl : url;
  pageLabel_->setText(page_.readableText());
  scrollView_->setContentOffset(scrollView_->minimumContentOffset());
  setNeedsLayout();
}

// --- Layout -----------------------------------------------------------------------------

void WebView::layoutSubviews() {
  View::layoutSubviews();
  const Rect b = bounds();
  scrollView_->setFrame(b);
  const double width = std::max(0.0, b.width() - 2 * kPageMargin);
  pageLabel_->setPreferredMaxLayoutWidth(width);
  const double height = pageLabel_->text().empty() ? 0 : pageLabel_->sizeThatFits(Size{width, 0}).height;
  pageLabel_->setFrame(Rect(kPageMargin, kPageMargin, width, height));
  const double contentHeight = height + 2 * kPageMargin;
  scrollView_->setContentSize(Size{b.width(), contentHeight});
  shadows_[0]->setFrame(Rect(0, -kShadowHeight, b.width(), kShadowHeight));
  shadows_[1]->setFrame(Rect(0, std::max(contentHeight, b.height()), b.width(), kShadowHeight));
}

}  // namespace kit
