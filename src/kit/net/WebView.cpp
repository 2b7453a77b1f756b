#include "kit/net/WebView.h"

#include "kit/foundation/BackgroundQueue.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Text.h"
#include "kit/media/Image.h"
#include "kit/media/ImageCodec.h"
#include "kit/media/ImageScaling.h"
#include "kit/net/HttpClient.h"
#include "kit/net/HttpRequest.h"
#include "kit/net/TransportRules.h"
#include "kit/net/WebAddress.h"
#include "kit/ui/Application.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ScrollView.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <limits>

namespace kit {

namespace {

constexpr double kShadowHeight = 6;
constexpr double kUnderlineOffset = 1.5;
constexpr double kUnderlineThickness = 1;

// Schemes a followed link never leaves the page with: they would run or read something here.
const std::set<std::string>& keptSchemes() {
  static const std::set<std::string> kept{"javascript", "vbscript", "file", "data", "about", "blob"};
  return kept;
}

// Whether a picture at `url` may be fetched for the page from `pageUrl`: the same scheme,
// host and port, under the transport rules.
bool onPageHost(const std::string& url, const std::string& pageUrl) {
  const auto picture = WebAddress::parse(url);
  const auto page = WebAddress::parse(pageUrl);
  return picture && page && picture->scheme() == page->scheme() && picture->host() == page->host() &&
         picture->port() == page->port() && TransportRules::check(url) == HttpResponse::Failure::None;
}

std::shared_ptr<Label> pageLabel(const WebPageLayout::Text& text) {
  auto label = std::make_shared<Label>();
  label->setFont(text.font);
  label->setTextColor(text.color);
  label->setNumberOfLines(0);
  label->setLineBreakMode(LineBreakMode::WordWrap);
  label->setAttributedText(text.text);
  label->setUserInteractionEnabled(false);
  label->setFrame(text.frame);
  return label;
}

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
  pageView_ = std::make_shared<View>();
  pageView_->setUserInteractionEnabled(false);
  scrollView_->addSubview(pageView_);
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
  auto keep = shared_from_this();
  const std::string url = resolve(href);
  if (url.empty()) return false;
  if (!ask(url, WebNavigationType::LinkClicked)) return true;
  open(Source{false, url, {}, {}}, WebNavigationType::LinkClicked);
  if (handsOut(url)) Application::sharedApplication().openURL(url);
  return true;
}

bool WebView::handsOut(const std::string& url) const {
  if (!hasScheme(url) || isWebAddress(url)) return false;
  const std::string scheme = text::schemeOf(url);
  return !keptSchemes().contains(scheme) && !appSchemes_.contains(scheme);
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
  blocks_ = page_.blocks();
  layoutMemo_ = WebPageLayout::Memo();
  hasPage_ = true;
  pageUrl_ = url;
  baseUrl_ = url;
  requestUrl_ = url.empty() ? kBlankUrl : url;
  collectPictures();
  pageChanged_ = true;
  scrollView_->setContentOffset(scrollView_->minimumContentOffset());
  setNeedsLayout();
}

// --- Pictures ---------------------------------------------------------------------------

// The most room a picture of the page may take, in points: as wide as the page's room or the
// width it asks for, as high as it asks for (scaled down with its width) or without bound.
Size WebView::mostShownSize(const HtmlBlock& picture, double room) {
  const double width = picture.imageWidth > 0 ? std::min(picture.imageWidth, room) : room;
  double height = std::numeric_limits<double>::infinity();
  if (picture.imageHeight > 0) {
    height = picture.imageHeight * (picture.imageWidth > room ? room / picture.imageWidth : 1.0);
  }
  return Size{width, height};
}

void WebView::collectPictures() {
  pictures_.clear();
  pictureWork_.dropAll();
  pictureBytes_ = 0;
  const unsigned long shown = ++pagesShown_;
  const double width = bounds().width() > 0 ? bounds().width() : Screen::mainScreen().bounds().width();
  const double room = std::max(1.0, width - 2 * WebPageLayout::kMargin);
  // Each picture once, at the most room any of its places on the page gives it.
  std::map<std::string, Size> mostShown;
  for (const auto& block : blocks_) {
    if (block.kind != HtmlBlock::Kind::Image) continue;
    const Size most = mostShownSize(block, room);
    auto [found, added] = mostShown.emplace(block.imageSource, most);
    if (!added) {
      found->second = Size{std::max(found->second.width, most.width), std::max(found->second.height, most.height)};
    }
  }
  std::weak_ptr<View> weak = weak_from_this();
  std::size_t fetches = 0;
  for (const auto& block : blocks_) {
    if (block.kind != HtmlBlock::Kind::Image || pictures_.contains(block.imageSource)) continue;
    const std::string url = pageUrl_.empty() || fetches >= kMostPictures ? std::string() : resolve(block.imageSource);
    const bool fetched = !url.empty() && onPageHost(url, pageUrl_);
    pictures_[block.imageSource] = Picture{fetched ? url : std::string(), nullptr};
    if (!fetched) continue;
    ++fetches;
    fetchPicture(url, mostShown[block.imageSource], [weak, shown, source = block.imageSource](ImagePtr image) {
      auto self = std::static_pointer_cast<WebView>(weak.lock());
      if (!self || shown != self->pagesShown_ || !image) return;
      self->keepPicture(source, std::move(image));
    });
  }
}

// A picture arrives: it is kept while the page's pictures stay within their total, and shows
// its alt text once they would not.
void WebView::keepPicture(const std::string& source, ImagePtr image) {
  auto found = pictures_.find(source);
  if (found == pictures_.end()) return;
  const std::size_t bytes = image->rgba().size();
  if (pictureBytes_ + bytes > kMostPictureBytes) {
    found->second.url.clear();
  } else {
    pictureBytes_ += bytes;
    found->second.image = std::move(image);
  }
  pageChanged_ = true;
  setNeedsLayout();
}

// A picture comes from the page's own scheme, host and port at every hop: a redirect
// elsewhere ends its fetch. It is decoded off the main loop, and kept at most at the size it
// shows at on this screen (`mostShown` points), scaled down by the same work. The fetch waits
// for the client's picture slots, never the page's own requests; it and its work are
// cancelled, or asked to stop, once the page is left or the view is gone.
void WebView::fetchPicture(const std::string& url, Size mostShown, std::function<void(ImagePtr)> decoded) {
  auto request = std::make_shared<HttpRequest>(url);
  const std::string pageUrl = pageUrl_;
  request->setRedirectCheck([pageUrl](const std::string& to) { return onPageHost(to, pageUrl); });
  request->setLane(HttpLane::Pictures);
  request->setOwner(pictureWork_.token());
  const double screenScale = Screen::mainScreen().scale();
  request->start(
      client(),
      [decoded = std::move(decoded), wanted = pictureWork_.token(), mostShown, screenScale](HttpRequest& done) mutable {
        if (wanted.stop_requested()) return;
        BackgroundQueue::shared().run(
            [bytes = done.responseString(), decoded = std::move(decoded), mostShown, screenScale](
                const std::stop_token& stop) mutable -> RunLoop::Task {
              ImagePtr image = ImageCodec::decode(bytes, 1.0, stop);
              if (!image || stop.stop_requested()) return nullptr;
              image = keptAtShownSize(std::move(image), mostShown, screenScale);
              return [image = std::move(image), decoded = std::move(decoded)] { decoded(image); };
            },
            wanted);
      },
      [](HttpRequest&) {});
}

// The picture with no more pixels than it shows with within `mostShown` points on a screen of
// `screenScale` (never enlarged); a smaller one is as big as it shows, in points.
ImagePtr WebView::keptAtShownSize(ImagePtr image, Size mostShown, double screenScale) {
  const Size own = image->size();
  if (own.width <= 0 || own.height <= 0) return image;
  const double shown = std::min({1.0, mostShown.width / own.width, mostShown.height / own.height});
  const double width = own.width * shown * screenScale;
  const double height = own.height * shown * screenScale;
  if (width >= image->pixelWidth() || height >= image->pixelHeight()) return image;
  const int pixelWidth = std::max(1, static_cast<int>(std::lround(width)));
  const int pixelHeight = std::max(1, static_cast<int>(std::lround(height)));
  auto kept = std::make_shared<Image>(pixelWidth, pixelHeight,
                                      std::vector<std::uint8_t>(std::size_t{4} * pixelWidth * pixelHeight),
                                      pixelWidth / (own.width * shown));
  ImageScaling::drawInto(*image, *kept, Rect(0, 0, pixelWidth, pixelHeight));
  return kept;
}

std::optional<Size> WebView::pictureSize(const HtmlBlock& picture) const {
  if (picture.imageWidth > 0 && picture.imageHeight > 0) return Size{picture.imageWidth, picture.imageHeight};
  auto found = pictures_.find(picture.imageSource);
  if (found == pictures_.end() || !found->second.image) return std::nullopt;
  const Size own = found->second.image->size();
  if (picture.imageWidth > 0 && own.width > 0) return Size{picture.imageWidth, own.height * picture.imageWidth / own.width};
  if (picture.imageHeight > 0 && own.height > 0) {
    return Size{own.width * picture.imageHeight / own.height, picture.imageHeight};
  }
  return own;
}

std::vector<HtmlBlock> WebView::shownBlocks() const {
  std::vector<HtmlBlock> shown;
  for (const auto& block : blocks_) {
    if (block.kind != HtmlBlock::Kind::Image) {
      shown.push_back(block);
      continue;
    }
    auto found = pictures_.find(block.imageSource);
    if (found != pictures_.end() && !found->second.url.empty()) {
      shown.push_back(block);
    } else {
      HtmlBlock alt = block;
      alt.imageSource.clear();
      shown.push_back(std::move(alt));
    }
  }
  return shown;
}

// --- Layout -----------------------------------------------------------------------------

void WebView::layoutSubviews() {
  View::layoutSubviews();
  const Rect b = bounds();
  scrollView_->setFrame(b);
  if (pageChanged_ || layout_.width() != b.width()) layOutPage(b.width());
  const double contentHeight = layout_.height();
  pageView_->setFrame(Rect(0, 0, b.width(), contentHeight));
  scrollView_->setContentSize(Size{b.width(), contentHeight});
  shadows_[0]->setFrame(Rect(0, -kShadowHeight, b.width(), kShadowHeight));
  shadows_[1]->setFrame(Rect(0, std::max(contentHeight, b.height()), b.width(), kShadowHeight));
}

void WebView::layOutPage(double width) {
  pageChanged_ = false;
  layout_ = hasPage_ ? WebPageLayout::lay(
                           shownBlocks(), width, [this](const HtmlBlock& picture) { return pictureSize(picture); },
                           &layoutMemo_)
                     : WebPageLayout();
  buildPageViews();
}

// The page as views: a label per block and per list marker, an image view per picture, and a
// thin bar under each line of a link.
void WebView::buildPageViews() {
  for (const auto& child : std::vector<std::shared_ptr<View>>(pageView_->subviews())) child->removeFromSuperview();
  for (const auto& text : layout_.texts()) pageView_->addSubview(pageLabel(text));
  for (const auto& marker : layout_.markers()) pageView_->addSubview(pageLabel(marker));
  for (const auto& picture : layout_.pictures()) {
    auto found = pictures_.find(picture.source);
    auto view = std::make_shared<ImageView>(found == pictures_.end() ? nullptr : found->second.image);
    view->setContentMode(ContentMode::ScaleAspectFit);
    view->setFrame(picture.frame);
    pageView_->addSubview(view);
  }
  for (const auto& link : layout_.links()) {
    auto underline = std::make_shared<View>(Rect(link.rect.x(), link.baseline + kUnderlineOffset, link.rect.width(),
                                                 kUnderlineThickness));
    underline->setBackgroundColor(WebPageLayout::linkColor());
    pageView_->addSubview(underline);
  }
}

bool WebView::handleTap(Point pointInSelf) {
  layoutIfNeeded();
  const Point inPage = pageView_->convertPointFromView(pointInSelf, this);
  if (const auto* link = layout_.linkAt(inPage)) {
    const std::string href = link->href;  // following it lays the page out anew
    followLink(href);
    return true;
  }
  return View::handleTap(pointInSelf);
}

}  // namespace kit
