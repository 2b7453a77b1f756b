/*
 * Runs the paged article table for the screens derived from it. The refresh header and the footer
 * are attached to list_, which asks for a page through its loader; the derived loadPage adds the
 * category and search text. loadArticles then sends the request, and ContentPaging puts the
 * reply's rows into list_ and reloads the table. The data source and the row tap read those same
 * rows.
 */
#include "content/ArticleListScreen.h"

#include "api/ContentRequests.h"
#include "content/ArticleDetailVC.h"
#include "content/ContentPaging.h"
#include "content/InfoCenterCell.h"
#include "kit/ui/NavigationController.h"

namespace lz {

std::shared_ptr<kit::TableView> ArticleListScreen::makeArticleTable() {
  auto table = std::make_shared<kit::TableView>(kit::Rect(), kit::TableViewStyle::Plain);
  table->setSeparatorStyle(kit::TableViewCellSeparatorStyle::SingleLine);
  table->setTableFooterView(std::make_shared<kit::View>());
  // The table refers to the screen weakly, so it does not keep its own screen alive.
  table->setDataSource(kit::weakFrom(this));
  table->setDelegate(kit::weakFrom(this));
  // The bare `this` relies on list_ being a member, which goes when the screen does.
  list_.setLoader([this](const ArticleList::Page& page) { loadPage(page); });
  list_.attach(kit::RefreshHeader::attach(table, kit::RefreshStyle::ArrowAndStateText),
               kit::RefreshFooter::attach(table, kit::RefreshFooter::Trigger::Automatic));
  return table;
}

void ArticleListScreen::loadArticles(const ArticleList::Page& page, const std::string& categoryId,
                                     const std::string& searchValue) {
  ContentPaging::load(*this, list_, page, std::make_shared<GetArticleListAPI>(categoryId, page.number, searchValue),
                      &GetArticleListAPI::articleList, articleTable());
}

long ArticleListScreen::tableViewNumberOfRowsInSection(kit::TableView&, long) {
  return static_cast<long>(list_.rows().size());
}

// A new cell for every row, as the lists have always made them.
std::shared_ptr<kit::TableViewCell> ArticleListScreen::tableViewCellForRowAtIndexPath(kit::TableView&,
                                                                                     const kit::IndexPath& indexPath) {
  auto cell = std::make_shared<InfoCenterCell>();
  const auto& rows = list_.rows();
  // An index outside the current rows gives an unfilled cell instead of a read past the end.
  if (indexPath.row >= 0 && static_cast<std::size_t>(indexPath.row) < rows.size()) {
    cell->configureForArticle(rows[static_cast<std::size_t>(indexPath.row)]);
  }
  return cell;
}

void ArticleListScreen::tableViewDidSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) {
  // Deselecting comes before the guard, so the highlight clears even when no detail opens.
  tableView.deselectRowAtIndexPath(indexPath, true);
  const auto& rows = list_.rows();
  auto navigation = navigationController();
  if (!navigation || indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= rows.size()) return;
  auto detail = std::make_shared<ArticleDetailVC>();
  // The detail receives a copy of the row, so a later refresh of the list does not change it.
  detail->setArticleModel(rows[static_cast<std::size_t>(indexPath.row)]);
  navigation->pushViewController(detail, true);
}

}  // namespace lz
