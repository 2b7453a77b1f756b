/*
 * Shows a strip of category tabs above a table of articles and keeps the chosen category in
 * categoryModel_. Both ways of choosing one, loadData for the first category and a tap on a tab,
 * store the model and then restart list_. The order matters, because loadPage takes the category
 * id for its request from that model.
 */
#include "content/InfoCenterListVC.h"

#include "content/ContentStyle.h"
#include "content/SearchInfoViewController.h"
#include "kit/foundation/Value.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "screen/Lazy.h"
#include "screen/Palette.h"
#include "screen/ScreenMetrics.h"

namespace lz {

void InfoCenterListVC::setCategoryList(CategoryList categoryList) {
  categoryList_ = std::move(categoryList);
  // A list that is set before the view is loaded is only stored, and viewDidLoad calls loadData
  // for it later, so the setter works on either side of the push.
  if (isViewLoaded()) loadData();
}

void InfoCenterListVC::viewDidLoad() {
  BaseViewController::viewDidLoad();
  view()->addSubview(selectionList());
  view()->addSubview(infoTableView());
  configureConstraints();
  loadData();
}

void InfoCenterListVC::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  view()->setBackgroundColor(palette::kPage);
  setupBackButton();
  setupSearchButton();
  setIsExtendLayout(false);
  setTitle("资料中心");
}

void InfoCenterListVC::configureConstraints() {
  auto root = view();
  selectionList()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().top().equalTo(root);
    make.height().equalTo(ScreenMetrics::scaled(33));
  });
  infoTableView()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.top().equalTo(selectionList()->bottomAnchor()).offset(10);
    make.left().right().bottom().equalTo(root);
  });
}

void InfoCenterListVC::setupSearchButton() {
  navigationItem()->setRightBarButtonItem(std::make_shared<kit::BarButtonItem>(
      "搜索", kit::BarButtonItemStyle::Plain, this, &InfoCenterListVC::searchAction));
}

void InfoCenterListVC::searchAction() {
  if (auto navigation = navigationController()) {
    navigation->pushViewController(std::make_shared<SearchInfoViewController>(), true);
  }
}

void InfoCenterListVC::loadData() {
  // The strip is reloaded before tab 0 is selected, so that it already knows the new tabs. With no
  // list or an empty one it ends up without tabs, and categoryModel_ and list_ stay as they were.
  selectionList()->reloadData();
  if (!categoryList_ || categoryList_->empty()) return;
  categoryModel_ = categoryList_->front();
  selectionList()->setSelectedIndex(0);
  list_.restart();
}

void InfoCenterListVC::loadPage(const ArticleList::Page& page) {
  // Without a chosen category the id falls back to 0 and is sent as the text "0".
  const long long categoryId = categoryModel_ ? categoryModel_->categoryId : 0;
  loadArticles(page, kit::format("%lld", categoryId), "");
}

// --- Tab strip --------------------------------------------------------------------------

std::size_t InfoCenterListVC::numberOfItemsInTabStrip(kit::TabStrip&) {
  return categoryList_ ? categoryList_->size() : 0;
}

std::string InfoCenterListVC::tabStripTitleForItemAtIndex(kit::TabStrip&, std::size_t index) {
  if (!categoryList_ || index >= categoryList_->size()) return "";
  return (*categoryList_)[index].name;
}

void InfoCenterListVC::tabStripDidSelectItemAtIndex(kit::TabStrip&, std::size_t index) {
  // An index outside the list leaves the current category and its articles alone. A tap on the tab
  // already chosen is not filtered out and loads its first page again.
  if (!categoryList_ || index >= categoryList_->size()) return;
  categoryModel_ = (*categoryList_)[index];
  list_.restart();
}

// --- Views ------------------------------------------------------------------------------

const std::shared_ptr<kit::TabStrip>& InfoCenterListVC::selectionList() {
  return lazy(selectionList_, [&] {
    auto strip = std::make_shared<kit::TabStrip>();
    ContentStyle::styleTabStrip(*strip);
    strip->setBottomTrimHidden(true);
    strip->setDataSource(kit::weakFrom(this));
    strip->setDelegate(kit::weakFrom(this));
    return strip;
  });
}

const std::shared_ptr<kit::TableView>& InfoCenterListVC::infoTableView() {
  return lazy(infoTableView_, [&] { return makeArticleTable(); });
}

}  // namespace lz
