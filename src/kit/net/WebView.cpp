#include "kit/net/WebView.h"

#include "kit/foundation/BackgroundQueue.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Text.h"
#include "kit/foundation/WorkBudget.h"
#include "kit/media/Decoding.h"
#include "kit/media/Image.h"
#include "kit/media/ImageCodec.h"
#include "kit/media/ImageScaling.h"
#include "kit/media/PremultipliedPixels.h"
#include "kit/net/HttpClient.h"
#include "kit/net/HttpRequest.h"
#include "kit/net/TransportRules.h"
#include "kit/net/WebAddress.h"
#include "kit/ui/Application.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/LaidLabel.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ScrollView.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>
#include <unordered_map>
#include <utility>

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

// The addresses this thread has resolved or checked for a page.
thread_local std::size_t webViewAddressesRead = 0;

// Whether a picture at `url` may be fetched for the page at `page`: the same scheme, host and
// port, under the transport rules.
bool onHostOf(const std::string& url, const WebAddress& page) {
  ++webViewAddressesRead;
  const auto picture = WebAddress::parse(url);
  return picture && picture->scheme() == page.scheme() && picture->host() == page.host() &&
         picture->port() == page.port() && TransportRules::check(url) == HttpResponse::Failure::None;
}

bool onPageHost(const std::string& url, const std::string& pageUrl) {
  const auto page = WebAddress::parse(pageUrl);
  return page && onHostOf(url, *page);
}

Rect enclosing(const Rect& a, const Rect& b) {
  const double x = std::min(a.minX(), b.minX());
  const double y = std::min(a.minY(), b.minY());
  return Rect(x, y, std::max(a.maxX(), b.maxX()) - x, std::max(a.maxY(), b.maxY()) - y);
}

// Where `inner` begins within `outer`.
Point offsetIn(const Rect& inner, const Rect& outer) { return Point{inner.x() - outer.x(), inner.y() - outer.y()}; }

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
  ++webViewAddressesRead;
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

// What `href` means on a page at `base` ("" for none: only absolute addresses mean anything).
std::string resolvedOn(const std::string& base, const std::string& href) {
  const std::string trimmed = text::trim(href);
  if (trimmed.empty() || hasScheme(trimmed) || base.empty()) return trimmed;
  std::string resolved = resolveAgainst(base, trimmed);
  return resolved.empty() ? trimmed : resolved;
}

// The address the reply came from after any redirects; `asked` when no exchange was made.
std::string answeredFrom(const HttpResponse& response, const std::string& asked) {
  return response.url.empty() ? asked : response.url;
}

// Lets go of the views, by block, from block `from` on whose block `shown` no longer holds.
template <typename Views, typename Blocks>
void letGoOfViewsNotShown(Views& views, std::size_t from, const Blocks& shown) {
  for (auto view = views.lower_bound(from); view != views.end();) {
    if (shown.contains(view->first)) {
      ++view;
      continue;
    }
    view->second->removeFromSuperview();
    view = views.erase(view);
  }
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
  // The views near what shows change as the page scrolls (the observer goes with this view).
  scrollObserver_ = scrollView_->addScrollObserver([this](ScrollView&, ScrollEvent event) {
    if (event == ScrollEvent::DidScroll) setNeedsLayout();
  });
}

WebView::~WebView() {
  scrollView_->removeScrollObserver(scrollObserver_);
  dropPageText();
}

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
  pageWork_.dropAll();
  loading_ = false;
  requestUrl_ = hasPage_ ? pageUrl_ : std::string();
}

bool WebView::followLink(const std::string& href) {
  auto keep = shared_from_this();
  if (href.size() > kMostAddressBytes) return false;
  const std::string url = resolve(href);
  if (url.empty() || url.size() > kMostAddressBytes) return false;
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

std::string WebView::resolve(const std::string& href) const { return resolvedOn(baseUrl_, href); }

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
  pictureWork_.dropAll();  // the page shown is being left: its pictures are no longer wanted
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
      self->read(source, source.html, generation);
    });
    return;
  }
  auto request = std::make_shared<HttpRequest>(source.url);
  const auto arrived = [weak, generation, source](HttpRequest& done) {
    auto self = std::static_pointer_cast<WebView>(weak.lock());
    if (!self || generation != self->generation_) return;
    // The page is known by the address it came from, so a redirect elsewhere is never taken
    // for the address asked. Its body is taken as it came, not copied: a page of megabytes
    // goes to the worker that reads it without the loop touching its text.
    Source page = source;
    page.url = answeredFrom(done.response(), source.url);
    self->read(std::move(page), SharedText(done.takeResponseData()), generation);
  };
  request->start(
      client(), arrived,
      [weak, generation, source, arrived](HttpRequest& failed) {
        // A page longer than the client receives shows what arrived: its first blocks lie there.
        if (failed.response().bodyCut) {
          arrived(failed);
          return;
        }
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
  pageWork_.dropAll();
  loading_ = false;
  fail(WebLoadError{WebLoadError::Kind::Cancelled, url, HttpResponse::Failure::None, 0});
}

void WebView::fail(WebLoadError error) {
  auto keep = shared_from_this();
  if (auto d = delegate()) d->webViewDidFailLoadWithError(*this, error);
}

double WebView::pageWidth() const {
  return bounds().width() > 0 ? bounds().width() : Screen::mainScreen().bounds().width();
}

const std::vector<HtmlBlock>& WebView::blocks() const {
  static const std::vector<HtmlBlock> kNone;
  return measured_ ? measured_->blocks() : kNone;
}

// The page is read and its text measured on a worker, with a text context made for it alone
// (the text library's objects may be used by one thread at a time), which comes back to the
// main loop with the measured texts; from then on only the main loop uses them.
void WebView::read(Source source, SharedText html, unsigned long generation) {
  pageWork_.dropAll();
  const double width = pageWidth();
  measuringWidth_ = width;
  std::weak_ptr<View> weak = weak_from_this();
  BackgroundQueue::shared().run(
      [weak, generation, width, source = std::move(source), html = std::move(html)](
          const std::stop_token& stop) mutable -> RunLoop::Task {
        HtmlDocument page(html.str());
        auto measured = WebPageLayout::measure(page.blocks(), width, std::make_shared<TextContext>(), stop);
        if (!measured) return nullptr;
        auto pictures = collectPictures(measured->blocks(), source.givenHtml ? source.htmlBase : source.url, width, stop);
        if (stop.stop_requested()) return nullptr;
        return [weak, generation, source = std::move(source), page = std::move(page), measured = std::move(measured),
                pictures = std::move(pictures)]() mutable {
          auto self = std::static_pointer_cast<WebView>(weak.lock());
          if (!self || generation != self->generation_) return;
          self->present(source, std::move(page), std::move(measured), std::move(pictures));
        };
      },
      pageWork_.token());
}

void WebView::present(const Source& source, HtmlDocument page, std::shared_ptr<const WebPageLayout::Measured> measured,
                      PagePictures pictures) {
  auto keep = shared_from_this();
  loading_ = false;
  shown_ = source;
  const std::string url = source.givenHtml ? source.htmlBase : source.url;
  dropPageText();
  page_ = std::move(page);
  measured_ = std::move(measured);
  dropPageViews();
  hasPage_ = true;
  pageUrl_ = url;
  baseUrl_ = url;
  requestUrl_ = url.empty() ? kBlankUrl : url;
  pictures_ = std::move(pictures);
  fetchPictures();
  pageChanged_ = true;
  scrollView_->setContentOffset(scrollView_->minimumContentOffset());
  setNeedsLayout();
  if (auto d = delegate()) d->webViewDidFinishLoad(*this);
}

// The text of the page shown is let go on a worker: freeing a page of tens of megabytes takes
// the memory system longer than a frame.
void WebView::dropPageText() {
  constexpr std::size_t kFreedOnTheLoopBytes = 1u << 20;
  if (page_.html().size() <= kFreedOnTheLoopBytes) return;
  BackgroundQueue::shared().run([page = std::exchange(page_, HtmlDocument())](const std::stop_token&) mutable {
    page = HtmlDocument();
    return RunLoop::Task();
  });
}

void WebView::measureAgain(double width) {
  if (!measured_ || width == measuringWidth_) return;
  measuringWidth_ = width;
  std::weak_ptr<View> weak = weak_from_this();
  const unsigned long shown = pagesShown_;
  BackgroundQueue::shared().run(
      [weak, shown, width, blocks = measured_->blocks()](const std::stop_token& stop) mutable -> RunLoop::Task {
        auto measured = WebPageLayout::measure(std::move(blocks), width, std::make_shared<TextContext>(), stop);
        if (!measured) return nullptr;
        return [weak, shown, measured = std::move(measured)] {
          auto self = std::static_pointer_cast<WebView>(weak.lock());
          if (!self || shown != self->pagesShown_) return;
          self->measured_ = measured;
          self->dropPageViews();
          self->pageChanged_ = true;
          self->setNeedsLayout();
        };
      },
      pageWork_.token());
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

// Each picture once (by its address as written), at the most room any of its places on the
// page gives it; the first kMostPictures whose address, as written and resolved, is within
// kMostAddressBytes and on the page's own host are fetched, and the others show their alt text.
WebView::PagePictures WebView::collectPictures(const std::vector<HtmlBlock>& blocks, const std::string& pageUrl,
                                               double width, const std::stop_token& stop) {
  PagePictures collected;
  collected.byBlock.assign(blocks.size(), PagePictures::kNone);
  const auto page = pageUrl.empty() ? std::nullopt : WebAddress::parse(pageUrl);
  const double room = std::max(1.0, width - 2 * WebPageLayout::kMargin);
  std::unordered_map<std::string_view, std::uint32_t> seen;  // by the address as written
  for (std::size_t index = 0; index < blocks.size(); ++index) {
    if (stop.stop_requested()) return {};
    const HtmlBlock& block = blocks[index];
    if (block.kind != HtmlBlock::Kind::Image || block.imageSource.size() > kMostAddressBytes) continue;
    auto [found, added] = seen.emplace(block.imageSource, PagePictures::kNone);
    const Size most = mostShownSize(block, room);
    if (added && page && collected.fetched.size() < kMostPictures) {
      std::string url = resolvedOn(pageUrl, block.imageSource);
      if (!url.empty() && url.size() <= kMostAddressBytes && onHostOf(url, *page)) {
        found->second = static_cast<std::uint32_t>(collected.fetched.size());
        collected.fetched.push_back(PagePicture{std::move(url), most, nullptr, index});
      }
    } else if (!added && found->second != PagePictures::kNone) {
      Size& widest = collected.fetched[found->second].mostShown;
      widest = Size{std::max(widest.width, most.width), std::max(widest.height, most.height)};
    }
    collected.byBlock[index] = found->second;
  }
  return collected;
}

std::size_t WebView::addressesReadOnThisThread() { return webViewAddressesRead; }

// Fetches the pictures of the page just shown: those of the page before are no longer wanted.
void WebView::fetchPictures() {
  pictureWork_.dropAll();
  pictureBytes_ = 0;
  const unsigned long shown = ++pagesShown_;
  std::weak_ptr<View> weak = weak_from_this();
  for (std::uint32_t index = 0; index < pictures_.fetched.size(); ++index) {
    const PagePicture& picture = pictures_.fetched[index];
    fetchPicture(picture.url, picture.mostShown, [weak, shown, index](ImagePtr image) {
      auto self = std::static_pointer_cast<WebView>(weak.lock());
      if (!self || shown != self->pagesShown_ || !image) return;
      self->keepPicture(index, std::move(image));
    });
  }
}

// A picture arrives: it is kept while the page's pictures stay within their total, and shows
// its alt text once they would not.
void WebView::keepPicture(std::uint32_t index, ImagePtr image) {
  if (index >= pictures_.fetched.size()) return;
  PagePicture& picture = pictures_.fetched[index];
  const std::size_t bytes = image->rgba().heldBytes();
  if (pictureBytes_ + bytes > kMostPictureBytes) {
    picture.url.clear();
  } else {
    pictureBytes_ += bytes;
    picture.image = std::move(image);
  }
  placeFrom_ = std::min(placeFrom_.value_or(picture.firstBlock), picture.firstBlock);
  setNeedsLayout();
}

// A picture comes from the page's own scheme, host and port at every hop: a redirect
// elsewhere ends its fetch. Its bytes go to a worker as they came (taken from the exchange,
// not copied), are decoded there and kept at most at the size they show at on this screen
// (`mostShown` points), scaled down and given their drawable form by the same work within the
// decode's budget. The fetch
// waits for the client's picture slots, never the page's own requests; it and its work are
// cancelled, or asked to stop wherever they are, once the page is left or the view is gone.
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
        // Called only while the page is still wanted: the exchange belongs to the same owner.
        BackgroundQueue::shared().run(
            [bytes = done.takeResponseData(), decoded = std::move(decoded), mostShown, screenScale](
                const std::stop_token& stop) mutable -> RunLoop::Task {
              // One budget for the decode and the scaling down after it.
              WorkBudget budget(stop, decodeBudget(0));
              DecodeRequest request;
              request.stop = stop;
              request.budget = &budget;
              ImagePtr image =
                  ImageCodec::read(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), request).image;
              if (image) image = keptAtShownSize(std::move(image), mostShown, screenScale, budget);
              // Its drawable form too, so that the frame that first draws it converts nothing; a
              // budget that ends here leaves that to the frame.
              if (image) image->setDrawable(PremultipliedPixels::of(*image, &budget));
              if (!image || stop.stop_requested()) return nullptr;
              return [image = std::move(image), decoded = std::move(decoded)] { decoded(image); };
            },
            wanted);
      },
      [](HttpRequest&) {});
}

// The picture with no more pixels than it shows with within `mostShown` points on a screen of
// `screenScale` (never enlarged; its proportions kept); a smaller one is as big as it shows, in
// points. Made within the budget; nullptr when the budget ended it.
ImagePtr WebView::keptAtShownSize(ImagePtr image, Size mostShown, double screenScale, WorkBudget& budget) {
  const Size own = image->size();
  if (own.width <= 0 || own.height <= 0) return image;
  const double shown = std::min({1.0, mostShown.width / own.width, mostShown.height / own.height});
  const double width = own.width * shown * screenScale;
  const double height = own.height * shown * screenScale;
  if (width >= image->pixelWidth() || height >= image->pixelHeight()) return image;
  const int pixelWidth = std::max(1, static_cast<int>(std::lround(width)));
  const int pixelHeight = std::max(1, static_cast<int>(std::lround(height)));
  return ImageScaling::resized(*image, pixelWidth, pixelHeight, pixelWidth / (own.width * shown), &budget);
}

const WebView::PagePicture* WebView::pictureOf(std::size_t block) const {
  if (block >= pictures_.byBlock.size() || pictures_.byBlock[block] == PagePictures::kNone) return nullptr;
  const PagePicture& picture = pictures_.fetched[pictures_.byBlock[block]];
  return picture.url.empty() ? nullptr : &picture;
}

std::optional<Size> WebView::pictureSize(const HtmlBlock& picture, std::size_t block) const {
  if (picture.imageWidth > 0 && picture.imageHeight > 0) return Size{picture.imageWidth, picture.imageHeight};
  const PagePicture* shown = pictureOf(block);
  if (!shown || !shown->image) return std::nullopt;
  const Size own = shown->image->size();
  if (picture.imageWidth > 0 && own.width > 0) return Size{picture.imageWidth, own.height * picture.imageWidth / own.width};
  if (picture.imageHeight > 0 && own.height > 0) {
    return Size{own.width * picture.imageHeight / own.height, picture.imageHeight};
  }
  return own;
}

WebPageLayout::PictureLook WebView::pictureLook(const HtmlBlock& picture, std::size_t block) const {
  if (!pictureOf(block)) return {true, std::nullopt};
  return {false, pictureSize(picture, block)};
}

// --- Layout -----------------------------------------------------------------------------

void WebView::layoutSubviews() {
  View::layoutSubviews();
  const Rect b = bounds();
  scrollView_->setFrame(b);
  if (measured_ && b.width() > 0 && measured_->width() != b.width()) measureAgain(b.width());
  const double contentHeight = pageChanged_ || placeFrom_ ? layOutPage() : layout_.height();
  pageView_->setFrame(Rect(0, 0, b.width(), contentHeight));
  scrollView_->setContentSize(Size{b.width(), contentHeight});
  shadows_[0]->setFrame(Rect(0, -kShadowHeight, b.width(), kShadowHeight));
  shadows_[1]->setFrame(Rect(0, std::max(contentHeight, b.height()), b.width(), kShadowHeight));
  placeNearViews(std::exchange(movedFrom_, kNothingMoved));
}

// Places the measured blocks down the page (cheap: nothing is measured): a page shown anew
// whole, and as its pictures arrive only the blocks from the first whose picture arrived on
// (however many arrived since the last layout). Answers the page's height.
double WebView::layOutPage() {
  const auto shown = [this](const HtmlBlock& picture, std::size_t block) { return pictureLook(picture, block); };
  if (pageChanged_ || !measured_) {
    pageChanged_ = false;
    placeFrom_.reset();
    layout_ = measured_ ? WebPageLayout::place(*measured_, shown) : WebPageLayout();
    movedFrom_ = 0;
    return layout_.height();
  }
  const std::size_t from = *std::exchange(placeFrom_, std::nullopt);
  layout_.placeFrom(*measured_, shown, from);
  movedFrom_ = std::min(movedFrom_, from);
  return layout_.height();
}

void WebView::dropPageViews() {
  for (const auto& [block, view] : textViews_) view->removeFromSuperview();
  for (const auto& [block, view] : pictureViews_) view->removeFromSuperview();
  textViews_.clear();
  pictureViews_.clear();
}

void WebView::dropViewsOutside(std::size_t first, std::size_t end) {
  const auto dropOutside = [first, end](auto& views) {
    for (auto it = views.begin(); it != views.lower_bound(first); it = views.erase(it)) it->second->removeFromSuperview();
    for (auto it = views.lower_bound(end); it != views.end(); it = views.erase(it)) it->second->removeFromSuperview();
  };
  dropOutside(textViews_);
  dropOutside(pictureViews_);
}

// The layout lists its texts and its pictures each in page order, one below the other, so the
// items near what shows are found by halving: those that end below its top and begin above its
// bottom (a screen's height around it). A block between two near ones lies near too.
std::pair<std::size_t, std::size_t> WebView::nearBlocks() const {
  const Rect shown = scrollView_->bounds();
  const double reach = Screen::mainScreen().bounds().height();
  const double top = shown.minY() - reach;
  const double bottom = shown.maxY() + reach;
  std::size_t first = std::numeric_limits<std::size_t>::max();
  std::size_t end = 0;
  const auto takeNear = [&](const auto& items) {
    const auto from = std::partition_point(items.begin(), items.end(), [top](const auto& item) { return item.frame.maxY() < top; });
    const auto to = std::partition_point(from, items.end(), [bottom](const auto& item) { return item.frame.minY() <= bottom; });
    if (from == to) return;
    first = std::min(first, from->block);
    end = std::max(end, std::prev(to)->block + 1);
  };
  takeNear(layout_.texts());
  takeNear(layout_.pictures());
  return first < end ? std::pair{first, end} : std::pair{std::size_t{0}, std::size_t{0}};
}

// The views of the blocks near what shows, drawn from the texts as measured: a label per block
// of text with its marker and a thin bar under each line of its links, and an image view per
// picture. A view is made when its block comes near and let go when it goes far; one that
// stays is placed again only when its block moved (from `movedFrom` on). The work is in
// proportion to the blocks near what shows, never to the page's.
void WebView::placeNearViews(std::size_t movedFrom) {
  const auto near = nearBlocks();
  if (near == nearBlocks_ && movedFrom == kNothingMoved) return;  // scrolled within the same blocks
  nearBlocks_ = near;
  const std::size_t first = near.first;
  const std::size_t end = near.second;
  dropViewsOutside(first, end);
  const auto within = [first, end](const auto& items) {
    const auto byBlock = [](const auto& item, std::size_t block) { return item.block < block; };
    return std::pair{std::lower_bound(items.begin(), items.end(), first, byBlock),
                     std::lower_bound(items.begin(), items.end(), end, byBlock)};
  };
  // Whether the view of `block` is to be made or placed again.
  const auto stale = [movedFrom](const auto& views, std::size_t block) {
    return block >= movedFrom || !views.contains(block);
  };
  std::map<std::size_t, Rect> frames;  // of the text views to make or place, by block
  std::map<std::size_t, std::vector<LaidLabel::Piece>> pieces;  // of those to make
  for (const auto* texts : {&layout_.texts(), &layout_.markers()}) {
    const auto [from, to] = within(*texts);
    for (auto text = from; text != to; ++text) {
      if (!stale(textViews_, text->block)) continue;
      auto [found, added] = frames.emplace(text->block, text->frame);
      if (!added) found->second = enclosing(found->second, text->frame);
    }
  }
  // A block placed again that shows no text now (a picture that came) loses its label.
  letGoOfViewsNotShown(textViews_, std::max(first, movedFrom), frames);
  for (const auto* texts : {&layout_.texts(), &layout_.markers()}) {
    const auto [from, to] = within(*texts);
    for (auto text = from; text != to; ++text) {
      if (!frames.contains(text->block) || textViews_.contains(text->block)) continue;
      pieces[text->block].push_back(LaidLabel::Piece{text->laid, offsetIn(text->frame, frames[text->block]), text->color});
    }
  }
  for (auto& [block, laid] : pieces) {
    auto view = std::make_shared<LaidLabel>();
    ++pageViewsMade_;
    pageView_->addSubview(view);
    view->setPieces(std::move(laid));
    textViews_[block] = std::move(view);
  }
  // The underlines, where their block's view lies.
  std::map<std::size_t, std::vector<LaidLabel::Bar>> bars;
  const auto [fromLink, toLink] = within(layout_.links());
  for (auto link = fromLink; link != toLink; ++link) {
    const auto frame = frames.find(link->block);
    if (frame == frames.end()) continue;
    bars[link->block].push_back(LaidLabel::Bar{Rect(link->rect.x() - frame->second.x(),
                                                    link->baseline + kUnderlineOffset - frame->second.y(),
                                                    link->rect.width(), kUnderlineThickness),
                                               WebPageLayout::linkColor()});
  }
  for (const auto& [block, frame] : frames) {
    auto& view = textViews_[block];
    view->setFrame(frame);
    auto found = bars.find(block);
    view->setBars(found == bars.end() ? std::vector<LaidLabel::Bar>() : std::move(found->second));
  }
  placeNearPictures(first, end, movedFrom);
}

void WebView::placeNearPictures(std::size_t first, std::size_t end, std::size_t movedFrom) {
  const auto byBlock = [](const auto& item, std::size_t block) { return item.block < block; };
  const auto& pictures = layout_.pictures();
  const auto from = std::lower_bound(pictures.begin(), pictures.end(), first, byBlock);
  const auto to = std::lower_bound(from, pictures.end(), end, byBlock);
  // A block placed again that shows no picture now (one shown as its alt text) loses its view.
  std::set<std::size_t> placed;
  for (auto picture = from; picture != to; ++picture) placed.insert(picture->block);
  letGoOfViewsNotShown(pictureViews_, std::max(first, movedFrom), placed);
  for (auto picture = from; picture != to; ++picture) {
    auto& view = pictureViews_[picture->block];
    if (view && picture->block < movedFrom) continue;
    if (!view) {
      view = std::make_shared<ImageView>();
      ++pageViewsMade_;
      view->setContentMode(ContentMode::ScaleAspectFit);
      pageView_->addSubview(view);
    }
    const PagePicture* shown = pictureOf(picture->block);
    view->setImage(shown ? shown->image : nullptr);
    view->setFrame(picture->frame);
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
