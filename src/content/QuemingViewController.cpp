/*
 * Shows the partner's page in a web view and acts on the bridge links that page tries to load. A
 * request comes in through webViewShouldStartLoadWithRequest, which hands a charge to the Alipay
 * helper and a share to the share sheet; their callbacks load an answer page into the same web
 * view. The callbacks hold the screen weakly, so a result that comes after the screen is gone
 * loads nothing. The web view starts the partner page when it is first built, so viewDidLoad only
 * has to place it.
 */
#include "content/QuemingViewController.h"

#include "app/AppSettings.h"
#include "app/records/SessionStore.h"
#include "content/ContentStyle.h"
#include "kit/foundation/Text.h"
#include "kit/media/Image.h"
#include "kit/net/ImageLoader.h"
#include "kit/net/WebAddress.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/NavigationItem.h"
#include "payment/QuemingPayOrderHelper.h"
#include "screen/Lazy.h"
#include "screen/Palette.h"
#include "screen/Road.h"
#include "sdk/ShareSheet.h"

namespace lz {

namespace {

// The value becomes text first and is encoded after that; a raw "&" in it would otherwise end the
// parameter early, while "a&b" goes out as "a%26b".
std::string encodedSessionValue(const SessionStore::Value& value) {
  return kit::text::percentEncode(SessionStore::text(value));
}

}  // namespace

std::string QuemingViewController::partnerPageUrl() {
  const auto& settings = AppSettings::shared();
  const auto& session = SessionStore::shared();
  // The query starts here with "?", so the base address is expected to carry none of its own.
  return settings.partnerBaseUrl() + "?uuid=" + encodedSessionValue(session.uuId()) +
         "&ueid=" + kit::text::percentEncode(settings.partnerEnterpriseId()) +
         "&level=" + encodedSessionValue(session.level()) + "&appType=IOS";
}

std::string QuemingViewController::answerPageUrl(const std::string& answer) {
  // Nothing is put between the base and the answer, so a separating "/" has to come with the base:
  // a base ending in "pages/" and "succeed" give "pages/succeed?uuid=...&appType=IOS".
  return AppSettings::shared().partnerBaseUrl() + answer + "?uuid=" + encodedSessionValue(SessionStore::shared().uuId()) +
         "&appType=IOS";
}

void QuemingViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  auto root = view();
  root->addSubview(webView());
  webView()->makeConstraints([&](kit::ConstraintMaker& make) { make.edges().equalTo(root); });
}

void QuemingViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  view()->setBackgroundColor(palette::kPage);
  setupConfigureView();
}

void QuemingViewController::setupConfigureView() {
  setTitle("雀鸣币");
  setupBackButton();
}

// --- The bridge -------------------------------------------------------------------------

bool QuemingViewController::showsPartnerPage(const kit::WebView& webView) {
  // Tests the page now shown, not the link, whose "lz" scheme lies outside a web base. If either
  // address does not parse the answer is false, and bridge links do nothing.
  auto base = kit::WebAddress::parse(AppSettings::shared().partnerBaseUrl());
  auto page = kit::WebAddress::parse(webView.pageUrl());
  return base && page && base->contains(*page);
}

// Every load goes on; a bridge link acts only on the partner's own page.
bool QuemingViewController::webViewShouldStartLoadWithRequest(kit::WebView& webView, const std::string& url,
                                                              kit::WebNavigationType) {
  if (!QuemingBridgeLink::isBridgeLink(url) || !showsPartnerPage(webView)) return true;
  // The two prefixes exclude each other, so at most one of these two actions runs. A link with a
  // known prefix but too few pieces passes the test above and starts neither.
  if (auto order = QuemingBridgeLink::chargeOrder(url)) chageQuemingAction(*order);
  if (auto share = QuemingBridgeLink::share(url)) shareAction(*share);
  return true;
}

void QuemingViewController::chageQuemingAction(const std::string& order) {
  // A hold that tests false means a payment is still pending. The shared_ptr lets the callback
  // keep the hold after this method has returned, so the guard stays taken until the payment ends.
  auto hold = std::make_shared<InFlightGuard::Hold>(payGuard_.take());
  if (!*hold) return;
  std::weak_ptr<QuemingViewController> screen = kit::weakFrom(this);
  QuemingPayOrderHelper::alipayForOrder(order, [screen, hold](const kit::Json&, bool success) {
    // Released before the screen is looked up and the answer page loads, so a bridge link on that
    // page can start the next payment.
    hold->release();
    if (auto self = screen.lock()) self->webView()->loadRequest(answerPageUrl(success ? "succeed" : "failure"));
  });
}

// The picture comes only from a web address; without one the share goes without it.
void QuemingViewController::shareAction(const QuemingBridgeLink::Share& share) {
  if (!kit::WebAddress::parse(share.imageUrl)) {
    presentShare(share, nullptr);
    return;
  }
  std::weak_ptr<QuemingViewController> screen = kit::weakFrom(this);
  // The share is captured by copy: the reference points into a local of the calling method, which
  // is gone when the picture arrives.
  kit::ImageLoader::shared().loadImage(share.imageUrl, [screen, share](kit::ImagePtr image) {
    if (auto self = screen.lock()) self->presentShare(share, std::move(image));
  });
}

void QuemingViewController::presentShare(const QuemingBridgeLink::Share& share, kit::ImagePtr image) {
  auto& sheet = sdk::ShareSheet::shared();
  // The sheet is one shared object, so the link is set for each share before it is presented;
  // otherwise the previous share's link would still be there.
  sheet.setWeChatSessionUrl(share.link);
  std::weak_ptr<QuemingViewController> screen = kit::weakFrom(this);
  sheet.presentShareSheet(AppSettings::shared().shareAppKey(), share.text, std::move(image),
                          {sdk::ShareSheet::Target::WeChatSession}, [screen](sdk::ShareSheet::Outcome outcome) {
                            // Unlike a payment, which answers success and failure alike, a share
                            // that did not succeed leaves the page as it is.
                            if (outcome != sdk::ShareSheet::Outcome::Succeeded) return;
                            if (auto self = screen.lock()) self->webView()->loadRequest(answerPageUrl("shareSucceed"));
                          });
}

// --- Page loads -------------------------------------------------------------------------

void QuemingViewController::webViewDidStartLoad(kit::WebView&) { RoadSupport::showProgress(view(), "加载中..."); }

void QuemingViewController::webViewDidFinishLoad(kit::WebView&) { RoadSupport::hideProgress(); }

// A bridge link is never loaded and says so here; it leaves a page load under way alone.
void QuemingViewController::webViewDidFailLoadWithError(kit::WebView&, const kit::WebLoadError& error) {
  if (error.kind != kit::WebLoadError::Kind::UnsupportedUrl) RoadSupport::hideProgress();
}

// Built with the partner page loading.
const std::shared_ptr<kit::WebView>& QuemingViewController::webView() {
  return lazy(webView_, [&] {
    auto made = std::make_shared<kit::WebView>();
    // The screen owns the web view, so the way back is weak to avoid a cycle. It is set before the
    // first load, so that load already reports to the screen.
    made->setDelegate(kit::weakFrom(this));
    // The scheme both bridge prefixes begin with; a change to the prefixes has to be made here
    // too.
    made->setAppSchemes({"lz"});
    ContentStyle::hideScrollDecorations(*made);
    // Without a base address there is no page to ask for, and the web view stays blank.
    if (!AppSettings::shared().partnerBaseUrl().empty()) made->loadRequest(partnerPageUrl());
    return made;
  });
}

}  // namespace lz
