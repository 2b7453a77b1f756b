#pragma once
// A web view stand-in. It loads an http(s) address through the HTTP client (GET, the
// client's transport rules) or a given HTML text, and shows the page as plain HTML reads
// (see WebPageLayout): headings, paragraphs, line breaks, lists, bold text, links in the link
// colour and underlined, and pictures. It runs nothing in the page (no script, no plug-in,
// no style sheet) and fetches nothing for it but its pictures, and those only from the
// page's own scheme, host and port under the client's transport rules, at every redirect too
// (a page given as HTML without a web base address fetches none); a picture it does not fetch
// shows its alt text.
// Any other address (file:, data:, javascript:, app schemes like "lz:...") is never loaded:
// the delegate is still asked about it, then told it failed.
//
// What a page may cost is bounded: reading it is one pass over its text, it shows its first
// HtmlDocument::kMostBlocks blocks and kMostBlockText bytes of text (alt text included) in
// pieces the text library lays out in one pass (see WebPageLayout), their layout holds each
// link's address and text once, and it fetches its first kMostPictures pictures whose address
// is at most kMostAddressBytes long (each within
// the image decoder's limits; later ones show their alt text), decodes them on a worker,
// where each is scaled down to the size it shows at and its pixels put in the form a frame
// draws (so drawing it first converts nothing on the main loop), and keeps kMostPictureBytes
// of them in all (a picture beyond that shows its alt text). The decoding is dropped, or stopped, when
// another page is asked for or the view goes.
//
// A page is read and its text laid out on a worker (a context of the text library of its own,
// handed to the main loop with the texts), so the window keeps drawing while a page arrives;
// the page shows, and its load finishes, once it is laid out. The same worker collects its
// pictures (collectPictures): the loop is handed the list of those fetched and, for each
// block, the picture it shows, so it never reads a picture's address. As its pictures arrive
// only the places of its blocks move: no text is measured again.
//
// A page whose body the client cut at its bound (TransportRules::kMaxBodyBytes) shows what
// arrived, as far as the page's own bounds.
//
// A tap on a link follows it (followLink): the address is resolved against the page's
// address (a page given as HTML without a web base address resolves only absolute links),
// the delegate is asked with LinkClicked, and the page loads in this view. A link to another
// app (tel:, mqq:, weixin:, ...) is handed to Application::openURL once the delegate let it
// go on; the schemes by which a page talks to its app (setAppSchemes) and those that would
// run or read something here (javascript:, file:, data:, ...) never are. A new load replaces
// one still running (which reports a Cancelled failure).
//
// A fetched page is known by the address it finally came from: after the redirects the
// client followed, pageUrl(), its links, reload() and a failure's address all name that
// last address, never the one first asked for.
//
//   webView->setDelegate(kit::weakFrom(this));
//   webView->loadRequest("https://example.com/page?uuid=1");
//   webView->loadHTMLString(article.content);
#include "kit/foundation/WorkOwner.h"
#include "kit/media/Image.h"
#include "kit/net/HtmlDocument.h"
#include "kit/net/WebPageLayout.h"
#include "kit/net/WebViewDelegate.h"
#include "kit/ui/View.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

namespace kit {

class HttpClient;
class ImageView;
class LaidLabel;
class ScrollView;
class WorkBudget;

class WebView : public View {
 public:
  static constexpr const char* kBlankUrl = "about:blank";
  static constexpr std::size_t kMostPictures = 50;
  // The longest address, in bytes, of a picture the page fetches or a link it follows (as
  // written in the page, and resolved). Servers refuse far shorter request lines (8 KB is a
  // common limit), and preparing a transfer of a longer one costs the HTTP library time in
  // proportion: such a picture shows its alt text, and such a link is not followed.
  static constexpr std::size_t kMostAddressBytes = 4096;
  // What the pictures of one page may hold in all, each kept at the size it shows at; a
  // picture that arrives beyond it shows its alt text.
  static constexpr std::size_t kMostPictureBytes = 64u * 1024u * 1024u;

  WebView();
  explicit WebView(Rect frame);
  ~WebView() override;

  std::shared_ptr<WebViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<WebViewDelegate> delegate) { delegate_ = std::move(delegate); }
  // The client that fetches pages (the shared one unless set; it must outlive the view).
  void setHttpClient(HttpClient& client) { client_ = &client; }

  void loadRequest(const std::string& url);
  // `baseUrl`: the address relative links resolve against; ignored unless http(s).
  void loadHTMLString(std::string html, std::string baseUrl = {});
  // Loads the shown page again (its address, or its HTML), else retries the last request.
  void reload();
  void stopLoading();
  bool isLoading() const { return loading_; }

  // The address of the current request: the load under way, else the page shown.
  const std::string& requestUrl() const { return requestUrl_; }
  // The address the page shown came from (after redirects); "" for HTML given without a web
  // base address.
  const std::string& pageUrl() const { return pageUrl_; }
  const HtmlDocument& page() const { return page_; }
  std::vector<HtmlDocument::Link> links() const { return page_.links(); }

  // A person taps a link with this address (as written in the page). Answers whether a load
  // was asked for (false when there is no address, or one longer than kMostAddressBytes).
  bool followLink(const std::string& href);
  // Schemes (lower case) of the links by which the page talks to its app: asked about like
  // any link, never handed to another app.
  void setAppSchemes(std::set<std::string> schemes) { appSchemes_ = std::move(schemes); }
  // The address `href` means on the page shown.
  std::string resolve(const std::string& href) const;

  bool scalesPageToFit() const { return scalesPageToFit_; }
  void setScalesPageToFit(bool scales) { scalesPageToFit_ = scales; }
  const std::shared_ptr<ScrollView>& scrollView() const { return scrollView_; }
  // The view in the scroll view that holds the page as laid out, and that layout (in the page
  // view's coordinates; as of the last layout pass).
  const std::shared_ptr<View>& pageView() const { return pageView_; }
  const WebPageLayout& pageLayout() const { return layout_; }
  // How many views of the page's blocks this view has made so far (tests: they are made only
  // for the blocks near what shows).
  std::size_t pageViewsMade() const { return pageViewsMade_; }

  void layoutSubviews() override;
  // A tap on a link follows it.
  bool handleTap(Point pointInSelf) override;

  // A page's pictures as the view fetches them.
  struct PagePicture {
    // Resolved: on the page's own host and within kMostAddressBytes; "" once it arrived beyond
    // the page's kMostPictureBytes (its alt text shows).
    std::string url;
    Size mostShown;   // the most room, in points, any of its places on the page gives it
    ImagePtr image;   // once arrived and kept
    std::size_t firstBlock = 0;  // the first block that shows it
  };
  struct PagePictures {
    static constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
    // Each address (as written) once, in page order: the first kMostPictures that may be fetched.
    std::vector<PagePicture> fetched;
    // By block: the index in `fetched` of the picture it shows, kNone where it shows none
    // (not a picture, or one whose alt text shows).
    std::vector<std::uint32_t> byBlock;
  };
  // The pictures `blocks` show on a page from `pageUrl` ("" for none: nothing is fetched)
  // laid out `width` points wide. Runs on the worker that reads the page; empty once `stop`
  // is asked.
  static PagePictures collectPictures(const std::vector<HtmlBlock>& blocks, const std::string& pageUrl, double width,
                                      const std::stop_token& stop = {});
  // How many picture and link addresses this thread has resolved or checked (tests: the main
  // loop's thread reads none for a page's pictures).
  static std::size_t addressesReadOnThisThread();
  // The pictures of the page shown, those kept with their images (whether near what shows or not).
  const PagePictures& pagePictures() const { return pictures_; }

 private:
  struct Source {
    bool givenHtml = false;
    std::string url;       // the address to fetch; once shown, the one the page came from
    SharedText html;       // given HTML (kept once however often the source is copied)
    std::string htmlBase;  // base address of given HTML ("" for none)
    std::string address() const { return givenHtml ? (htmlBase.empty() ? kBlankUrl : htmlBase) : url; }
  };

  bool ask(const std::string& url, WebNavigationType type);
  void open(const Source& source, WebNavigationType type);
  void fetch(const std::string& url);
  // Reads and measures the page on a worker, and collects its pictures; it shows once
  // measured (present).
  void read(Source source, SharedText html, unsigned long generation);
  void present(const Source& source, HtmlDocument page, std::shared_ptr<const WebPageLayout::Measured> measured,
               PagePictures pictures);
  // Measures the page shown again for another width.
  void measureAgain(double width);
  void dropPageText();
  double pageWidth() const;
  // The blocks of the page shown (none before the first).
  const std::vector<HtmlBlock>& blocks() const;
  void fail(WebLoadError error);
  void cancelRunning();
  HttpClient& client() const;
  // Hands a followed link to another app when its scheme is one that goes out.
  bool handsOut(const std::string& url) const;
  // The fetch of the page's pictures.
  void fetchPictures();
  static Size mostShownSize(const HtmlBlock& picture, double room);
  void fetchPicture(const std::string& url, Size mostShown, std::function<void(ImagePtr)> decoded);
  static ImagePtr keptAtShownSize(ImagePtr image, Size mostShown, double screenScale, WorkBudget& budget);
  void keepPicture(std::uint32_t index, ImagePtr image);
  // The picture block `block` shows, if fetched.
  const PagePicture* pictureOf(std::size_t block) const;
  std::optional<Size> pictureSize(const HtmlBlock& picture, std::size_t block) const;
  WebPageLayout::PictureLook pictureLook(const HtmlBlock& picture, std::size_t block) const;
  double layOutPage();
  // The blocks [first, end) that lie within a screen's height of what the scroll view shows.
  std::pair<std::size_t, std::size_t> nearBlocks() const;
  // The views of the blocks near what shows, where the layout has them now: those far away
  // are let go, those that came near are made, and those of blocks from `movedFrom` on are
  // placed again.
  void placeNearViews(std::size_t movedFrom);
  void placeNearPictures(std::size_t first, std::size_t end, std::size_t movedFrom);
  void dropPageViews();
  void dropViewsOutside(std::size_t first, std::size_t end);

  std::weak_ptr<WebViewDelegate> delegate_;
  HttpClient* client_ = nullptr;
  std::shared_ptr<ScrollView> scrollView_;
  std::shared_ptr<View> pageView_;
  std::vector<std::shared_ptr<ImageView>> shadows_;
  HtmlDocument page_;
  std::shared_ptr<const WebPageLayout::Measured> measured_;  // the page shown, measured
  PagePictures pictures_;  // of the page shown
  WebPageLayout layout_;
  // The views of the page's blocks near what shows, made as the blocks come near and let go
  // as they go far: a label per text block (its marker and its links' underlines with it), an
  // image view per picture.
  std::map<std::size_t, std::shared_ptr<LaidLabel>> textViews_;     // by block
  std::map<std::size_t, std::shared_ptr<ImageView>> pictureViews_;  // by block
  std::pair<std::size_t, std::size_t> nearBlocks_;  // those that have their views
  std::size_t pageViewsMade_ = 0;
  unsigned long scrollObserver_ = 0;
  WorkOwner pageWork_;  // the reading and measuring of the page arriving, or of the one shown
  double measuringWidth_ = -1;
  bool pageChanged_ = true;
  // The first block whose picture arrived since the last placement: the blocks from it on are
  // placed again at the next layout, those before it stay.
  std::optional<std::size_t> placeFrom_;
  // The first block placed since its views were last placed (kNothingMoved: none).
  static constexpr std::size_t kNothingMoved = std::numeric_limits<std::size_t>::max();
  std::size_t movedFrom_ = kNothingMoved;
  std::set<std::string> appSchemes_;
  Source shown_;
  bool hasPage_ = false;
  std::string requestUrl_;
  std::string pageUrl_;
  std::string baseUrl_;
  bool loading_ = false;
  unsigned long generation_ = 0;
  unsigned long pagesShown_ = 0;  // pictures arriving for a page no longer shown are dropped
  WorkOwner pictureWork_;         // the fetching and decoding of the shown page's pictures
  std::size_t pictureBytes_ = 0;  // what the shown page's pictures hold
  bool scalesPageToFit_ = false;
};

}  // namespace kit
