/*
 * Shows one article by loading its HTML into a web view whose scroll view also carries a header
 * with title and date. The subviews are made at their first access, so the accessors can be called
 * in any order. The article may be set before or after the view loads, and loadData copies it into
 * the labels and the page in both cases.
 */
#include "content/ArticleDetailVC.h"

#include "content/ContentStyle.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/ScrollView.h"
#include "screen/Lazy.h"
#include "screen/ScreenMetrics.h"

namespace lz {

void ArticleDetailVC::setArticleModel(std::optional<ArticleModel> article) {
  articleModel_ = std::move(article);
  // Before the view is loaded the article is only stored, and viewDidLoad fills the screen from it
  // later.
  if (isViewLoaded()) loadData();
}

void ArticleDetailVC::viewDidLoad() {
  BaseViewController::viewDidLoad();
  // The constraints tie the subviews to their parents, so the hierarchy is built first.
  addSubviews();
  configureConstraints();
  loadData();
}

void ArticleDetailVC::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  setupBackButton();
  setIsExtendLayout(false);
  setTitle("资料详细");
}

// The header lies in the inset above the page's first line, so it scrolls with the page.
void ArticleDetailVC::addSubviews() {
  auto scroll = webView()->scrollView();
  auto inset = scroll->contentInset();
  // The inset and the header's negative origin must stay the same size: the header covers -65 to 0
  // and the page's own content still begins at 0.
  inset.top = kHeaderHeight;
  scroll->setContentInset(inset);
  headerView()->setFrame(kit::Rect(0, -kHeaderHeight, ScreenMetrics::width(), kHeaderHeight));
  headerView()->addSubview(titleLabel());
  headerView()->addSubview(dateLabel());
  scroll->addSubview(headerView());
  view()->addSubview(webView());
}

void ArticleDetailVC::configureConstraints() {
  auto root = view();
  auto header = headerView();
  webView()->makeConstraints([&](kit::ConstraintMaker& make) { make.edges().equalTo(root); });
  titleLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    // The rows use up the header exactly: 10 + 25 for the title, 10 + 20 for the date, 65 in all.
    // Changing one of them means changing kHeaderHeight too.
    make.top().equalTo(header).offset(10);
    make.left().right().equalTo(header);
    make.height().equalTo(25);
  });
  dateLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.top().equalTo(titleLabel()->bottomAnchor()).offset(10);
    make.left().right().equalTo(header);
    make.height().equalTo(20);
  });
}

void ArticleDetailVC::loadData() {
  // Without an article the labels and the page keep what they already show.
  if (!articleModel_) return;
  titleLabel()->setText(articleModel_->title);
  dateLabel()->setText("发布时间：" + articleModel_->createdAt);
  webView()->loadHTMLString(articleModel_->content);
}

const std::shared_ptr<kit::WebView>& ArticleDetailVC::webView() {
  return lazy(webView_, [] {
    auto made = std::make_shared<kit::WebView>();
    made->setBackgroundColor(kit::Color::whiteColor());
    return made;
  });
}

const std::shared_ptr<kit::View>& ArticleDetailVC::headerView() {
  return lazy(headerView_, [] { return std::make_shared<kit::View>(); });
}

const std::shared_ptr<kit::Label>& ArticleDetailVC::titleLabel() {
  return lazy(titleLabel_, [] {
    auto made = ContentStyle::scaledLabel(16);
    made->setTextAlignment(kit::TextAlignment::Center);
    made->setBackgroundColor(kit::Color::whiteColor());
    return made;
  });
}

const std::shared_ptr<kit::Label>& ArticleDetailVC::dateLabel() {
  return lazy(dateLabel_, [] {
    auto made = ContentStyle::scaledLabel(12, kit::Color::lightGrayColor());
    made->setTextAlignment(kit::TextAlignment::Center);
    made->setBackgroundColor(kit::Color::whiteColor());
    return made;
  });
}

}  // namespace lz
