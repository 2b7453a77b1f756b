#pragma once
// "资料中心": the articles published for agents, one category at a time. The categories are
// the tabs of a strip; under it a paged table of the selected category's articles. "搜索"
// opens the article search; a row opens the article.
#include "content/ArticleListScreen.h"
#include "content/records/ArticleCategoryModel.h"
#include "kit/ui/TabStrip.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lz {

class InfoCenterListVC : public ArticleListScreen, public kit::TabStripDataSource, public kit::TabStripDelegate {
 public:
  using CategoryList = std::optional<std::vector<ArticleCategoryModel>>;

  const CategoryList& categoryList() const { return categoryList_; }
  // Set by the opener before the push (nothing when the category request was refused). Once
  // the view is loaded, a list with categories selects the first and loads its first page.
  void setCategoryList(CategoryList categoryList);
  const std::optional<ArticleCategoryModel>& categoryModel() const { return categoryModel_; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void searchAction();

  const std::shared_ptr<kit::TabStrip>& selectionList();
  const std::shared_ptr<kit::TableView>& infoTableView();

  std::size_t numberOfItemsInTabStrip(kit::TabStrip& tabStrip) override;
  std::string tabStripTitleForItemAtIndex(kit::TabStrip& tabStrip, std::size_t index) override;
  void tabStripDidSelectItemAtIndex(kit::TabStrip& tabStrip, std::size_t index) override;

 protected:
  void loadPage(const ArticleList::Page& page) override;
  std::shared_ptr<kit::TableView> articleTable() override { return infoTableView(); }

 private:
  void configureConstraints();
  void setupSearchButton();
  // The categories as they now stand: the first one selected and its first page loaded.
  void loadData();

  CategoryList categoryList_;
  std::optional<ArticleCategoryModel> categoryModel_;
  std::shared_ptr<kit::TabStrip> selectionList_;
  std::shared_ptr<kit::TableView> infoTableView_;
};

}  // namespace lz
