#pragma once
// The article search: a search bar in the navigation bar (it has the keyboard as soon as the
// screen shows) and a paged table of the articles found for the last text searched, in any
// category. A row opens the article; "取消" and the back item leave.
#include "content/ArticleListScreen.h"
#include "kit/ui/SearchBar.h"

#include <memory>
#include <string>

namespace lz {

class SearchInfoViewController : public ArticleListScreen, public kit::SearchBarDelegate {
 public:
  // Articles of every category.
  static constexpr const char* kAnyCategory = "0";

  kit::RectEdge edgesForExtendedLayout() const override { return kit::RectEdge::None; }
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void tapAnywhereToDismissKeyboard(kit::GestureRecognizer& recognizer) override;

  // The text of the last search; empty until the first.
  const std::string& searchValue() const { return searchValue_; }

  void searchBarSearchButtonClicked(kit::SearchBar& searchBar) override;
  void searchBarCancelButtonClicked(kit::SearchBar& searchBar) override;

  const std::shared_ptr<kit::SearchBar>& searchBar();
  const std::shared_ptr<kit::TableView>& searchTableView();

 protected:
  void loadPage(const ArticleList::Page& page) override;
  std::shared_ptr<kit::TableView> articleTable() override { return searchTableView(); }

 private:
  void setUpConfigure();

  std::string searchValue_;
  std::shared_ptr<kit::SearchBar> searchBar_;
  std::shared_ptr<kit::TableView> searchTableView_;
};

}  // namespace lz
