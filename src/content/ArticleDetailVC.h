#pragma once
// "资料详细": one article in full. A header with the title and "发布时间：..." sits above the
// first line of the article's HTML and scrolls with it. Everything shown comes from the
// article the list hands over; the screen sends nothing.
#include "content/records/ArticleModel.h"
#include "kit/net/WebView.h"
#include "kit/ui/Label.h"
#include "screen/BaseViewController.h"

#include <memory>
#include <optional>

namespace lz {

class ArticleDetailVC : public BaseViewController {
 public:
  static constexpr double kHeaderHeight = 65;

  const std::optional<ArticleModel>& articleModel() const { return articleModel_; }
  // Set by the list before the push; a later article fills the screen again.
  void setArticleModel(std::optional<ArticleModel> article);

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  const std::shared_ptr<kit::WebView>& webView();
  const std::shared_ptr<kit::View>& headerView();
  const std::shared_ptr<kit::Label>& titleLabel();
  const std::shared_ptr<kit::Label>& dateLabel();

 private:
  void addSubviews();
  void configureConstraints();
  void loadData();

  std::optional<ArticleModel> articleModel_;
  std::shared_ptr<kit::WebView> webView_;
  std::shared_ptr<kit::View> headerView_;
  std::shared_ptr<kit::Label> titleLabel_;
  std::shared_ptr<kit::Label> dateLabel_;
};

}  // namespace lz
