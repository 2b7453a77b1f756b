#pragma once
// What the article centre and the article search share: a paged table of articles (rows of
// InfoCenterCell, pull-down refresh, a footer that loads more at the end of the list), the
// article request of one page, and the row tap that opens the article's detail.
#include "content/records/ArticleModel.h"
#include "kit/ui/TableView.h"
#include "screen/BaseViewController.h"
#include "screen/PagedList.h"

#include <memory>
#include <string>
#include <vector>

namespace lz {

class ArticleListScreen : public BaseViewController, public kit::TableViewDataSource, public kit::TableViewDelegate {
 public:
  using ArticleList = PagedList<ArticleModel>;

  // The rows shown and the last page applied (0 before the first).
  const std::vector<ArticleModel>& articleList() const { return list_.rows(); }
  long page() const { return list_.page(); }

  // The pull-down header's and the load-more footer's actions.
  void refreshData() { list_.refresh(); }
  void loadMoreData() { list_.loadMore(); }

  long tableViewNumberOfRowsInSection(kit::TableView& tableView, long section) override;
  std::shared_ptr<kit::TableViewCell> tableViewCellForRowAtIndexPath(kit::TableView& tableView,
                                                                    const kit::IndexPath& indexPath) override;
  void tableViewDidSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;

 protected:
  // The table, its header and its footer; the list is wired to loadPage.
  std::shared_ptr<kit::TableView> makeArticleTable();
  // The article request of `page` for the category id and the search text.
  void loadArticles(const ArticleList::Page& page, const std::string& categoryId, const std::string& searchValue);
  // Sends the page's request with the screen's own category and search text.
  virtual void loadPage(const ArticleList::Page& page) = 0;
  virtual std::shared_ptr<kit::TableView> articleTable() = 0;

  ArticleList list_;
};

}  // namespace lz
