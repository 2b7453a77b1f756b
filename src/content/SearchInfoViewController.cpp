/*
 * Searches articles through the paged list inherited from ArticleListScreen. The search button
 * stores the bar's text and restarts list_, and loadPage passes the stored text on with each page
 * it is asked for. Later pages therefore belong to the last text searched, even while the bar is
 * being edited.
 */
#include "content/SearchInfoViewController.h"

#include "kit/media/Image.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/NavigationItem.h"
#include "screen/Lazy.h"
#include "screen/ScreenMetrics.h"

namespace lz {

void SearchInfoViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  auto root = view();
  root->addSubview(searchTableView());
  searchTableView()->makeConstraints([&](kit::ConstraintMaker& make) { make.edges().equalTo(root); });
}

void SearchInfoViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  setUpConfigure();
}

void SearchInfoViewController::setUpConfigure() {
  // Runs on each appearance, but searchBar() hands back the same bar, so the typed text survives a
  // visit to an article.
  navigationItem()->setTitleView(searchBar());
  setupBackButton();
}

void SearchInfoViewController::tapAnywhereToDismissKeyboard(kit::GestureRecognizer&) {
  searchBar()->resignFirstResponder();
}

// A new search is page 1 of its results, at once, even while another load runs.
void SearchInfoViewController::searchBarSearchButtonClicked(kit::SearchBar& searchBar) {
  // Stored before the restart, because loadPage reads searchValue_ and not the bar.
  searchValue_ = searchBar.text();
  list_.restart();
}

void SearchInfoViewController::searchBarCancelButtonClicked(kit::SearchBar&) { backAction(); }

void SearchInfoViewController::loadPage(const ArticleList::Page& page) {
  loadArticles(page, kAnyCategory, searchValue_);
}

// Built on the first appearance; it takes the keyboard then.
const std::shared_ptr<kit::SearchBar>& SearchInfoViewController::searchBar() {
  return lazy(searchBar_, [&] {
    // Leaves 20 of the screen's width free: on a width of 375 the bar is 355 wide.
    auto bar = std::make_shared<kit::SearchBar>(kit::Rect(0, 0, ScreenMetrics::width() - 20, 30));
    bar->setBackgroundColor(kit::Color::clearColor());
    bar->setShowsCancelButton(true);
    bar->setCancelButtonTitle("取消");
    bar->cancelButton()->setTintColor(kit::Color::whiteColor());
    bar->cancelButton()->setTitleColor(kit::Color::whiteColor());
    bar->setPlaceholder("请输入关键字");
    bar->setTintColor(kit::Color::rgb(96, 174, 138));
    bar->setDelegate(kit::weakFrom(this));
    // Done in the builder, so it happens once; coming back from an article does not call the
    // keyboard up again.
    bar->becomeFirstResponder();
    return bar;
  });
}

const std::shared_ptr<kit::TableView>& SearchInfoViewController::searchTableView() {
  // articleTable() returns this same table, so the inherited list code and this screen's layout
  // work on one object.
  return lazy(searchTableView_, [&] { return makeArticleTable(); });
}

}  // namespace lz
