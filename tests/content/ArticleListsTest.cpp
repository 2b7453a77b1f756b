/*
 * Drives the article centre and the article search against a scripted server and checks which
 * pages they ask for, in what order, and which rows remain. answerArticles() names a request by
 * category, page and search text and puts that name into the titles it sends back, so a row tells
 * which request filled it. Tests that race two loads hold one reply, let the other finish, and
 * then release the held one.
 */
#include "ContentScreenTest.h"
#include "content/ArticleDetailVC.h"
#include "content/InfoCenterCell.h"
#include "content/InfoCenterListVC.h"
#include "content/SearchInfoViewController.h"
#include "kit/net/WebView.h"
#include "kit/ui/Label.h"
#include "kit/ui/SearchBar.h"
#include "kit/ui/TabStrip.h"
#include "kit/ui/TextField.h"

#include <map>
#include <set>

namespace lz::test {
namespace {

class ArticleListsTest : public ContentScreenTest {
 protected:
  // Every page answers `counts_[key]` articles (10 unless scripted) titled "<key>-<n>", the key
  // being "<category>-<page>-<search>"; keys in failing_ or refused_ answer so, those in slow_
  // only when released.
  void answerArticles() {
    // The handler looks the key up when a request comes in, so a test may change the scripts after
    // this call and steer later requests alone. A failure wins over a refusal, and both return
    // before heldIf(), so slow_ delays article pages and nothing else.
    server_.handle("GET", apiPrefix_ + "article", [this](const TestServer::Request& request) {
      const std::string key = keyOf(request);
      if (failing_.count(key)) return failing();
      if (refused_.count(key)) return answer(refused("没有文章"));
      // find() rather than [] keeps an unscripted key out of the map and gives it 10 articles
      // instead of 0.
      auto found = counts_.find(key);
      const int count = found == counts_.end() ? 10 : found->second;
      return answer(page(records(key, count))).heldIf(slow_.count(key) > 0);
    });
  }

  // A parameter left out of the request reads as "-" and an empty one as nothing. So "3-1-" means
  // category 3, page 1 and a search parameter that was sent empty; without the parameter the key
  // would be "3-1--".
  static std::string keyOf(const TestServer::Request& request) {
    return queryOf(request, "category_id") + "-" + queryOf(request, "page") + "-" + queryOf(request, "search");
  }
  Texts asked() const {
    Texts keys;
    for (const auto& request : requestsTo("article")) keys.push_back(keyOf(request));
    return keys;
  }
  static Texts titles(const ArticleListScreen& screen) {
    Texts shown;
    for (const auto& article : screen.articleList()) shown.push_back(article.title);
    return shown;
  }

  static ArticleCategoryModel category(long long id, const std::string& name) {
    ArticleCategoryModel made;
    made.categoryId = id;
    made.name = name;
    return made;
  }
  std::shared_ptr<InfoCenterListVC> openCentre(InfoCenterListVC::CategoryList categories) {
    auto screen = std::make_shared<InfoCenterListVC>();
    screen->setCategoryList(std::move(categories));
    return open(screen);
  }
  std::shared_ptr<InfoCenterListVC> openTwoCategories() {
    return openCentre(std::vector<ArticleCategoryModel>{category(3, "政策"), category(7, "产品")});
  }

  std::map<std::string, int> counts_;
  std::set<std::string> failing_, refused_, slow_;
};

TEST_F(ArticleListsTest, TheFirstCategoryIsSelectedAndItsFirstPageLoadsWithoutTheOverlay) {
  answerArticles();
  auto screen = openTwoCategories();
  EXPECT_EQ(screen->title(), "资料中心");
  EXPECT_EQ(screen->view()->backgroundColor(), kit::Color::rgb(241, 241, 241));
  auto strip = screen->selectionList();
  ASSERT_EQ(strip->numberOfItems(), 2u);
  EXPECT_EQ(strip->titleForItem(0), "政策");
  EXPECT_EQ(strip->titleForItem(1), "产品");
  EXPECT_EQ(strip->selectedIndex(), 0);
  EXPECT_EQ(screen->categoryModel()->categoryId, 3);
  EXPECT_EQ(asked(), (Texts{"3-1-"}));
  EXPECT_EQ(screen->articleList().size(), 10u);
  // The key is "3-1-" and the first article adds "-1", hence the two hyphens in a row.
  EXPECT_TRUE(driver_.isShown("3-1--1"));
  EXPECT_EQ(progressWhile([&] { driver_.pullDown(screen->infoTableView()); }), std::nullopt);
  EXPECT_EQ(lastMessage(), "");
}

TEST_F(ArticleListsTest, ATenArticlePageKeepsTheFooterAndAPullUpAppendsTheNextPage) {
  // Page 2 gets 3 articles, so the list ends at 10 + 3 = 13 rows with "3-2--3" last. Ten on the
  // first page leave open whether more follow; three settle it.
  counts_["3-2-"] = 3;
  answerArticles();
  auto screen = openTwoCategories();
  auto table = screen->infoTableView();
  EXPECT_TRUE(footerShown(*table));
  pullUp(table);
  EXPECT_EQ(asked(), (Texts{"3-1-", "3-2-"}));
  EXPECT_EQ(screen->articleList().size(), 13u);
  EXPECT_EQ(titles(*screen).back(), "3-2--3");
  EXPECT_FALSE(footerShown(*table)) << "three articles: the end of the list";
  EXPECT_FALSE(refreshing(*table));
}

TEST_F(ArticleListsTest, AShortFirstPageHidesTheFooterAtOnce) {
  counts_["3-1-"] = 3;
  answerArticles();
  auto screen = openTwoCategories();
  EXPECT_EQ(screen->articleList().size(), 3u);
  EXPECT_FALSE(footerShown(*screen->infoTableView()));
}

TEST_F(ArticleListsTest, ATabTappedWhileAnotherLoadRunsEndsWithTheNewTabsRows) {
  answerArticles();
  auto screen = openTwoCategories();
  // Marked slow after the first load is done, so that the same key is held just for the pull that
  // follows.
  slow_.insert("3-1-");
  ASSERT_TRUE(driver_.pullDown(screen->infoTableView()));
  // The pull's request must have reached the server before the tab is tapped; otherwise the two
  // loads might not overlap, or the order in asked() could change.
  ASSERT_TRUE(server_.waitForRequestsTo(apiPrefix_ + "article", 2));
  ASSERT_TRUE(widgets_.tapTab(screen->selectionList(), 1));
  settleAllBut(1);
  releaseHeldAndSettle();  // the pull's reply for the tab left arrives last
  EXPECT_EQ(asked(), (Texts{"3-1-", "3-1-", "7-1-"}));
  EXPECT_EQ(screen->categoryModel()->categoryId, 7);
  EXPECT_EQ(titles(*screen).front(), "7-1--1") << "the late reply of the tab left is dropped";
  EXPECT_EQ(screen->articleList().size(), 10u);
  EXPECT_FALSE(refreshing(*screen->infoTableView()));
}

TEST_F(ArticleListsTest, AFailedLoadMoreEndsItsRefreshingAndTheNextPullAsksTheSamePage) {
  failing_.insert("3-2-");
  answerArticles();
  auto screen = openTwoCategories();
  auto table = screen->infoTableView();
  pullUp(table);
  EXPECT_FALSE(refreshing(*table));
  // The page number still names the last page that arrived, so the next pull asks for page 2 again
  // instead of page 3.
  EXPECT_EQ(screen->page(), 1);
  EXPECT_EQ(screen->articleList().size(), 10u);
  EXPECT_EQ(lastMessage(), "") << "no message for a failed page";
  failing_.clear();
  pullUp(table);
  EXPECT_EQ(asked(), (Texts{"3-1-", "3-2-", "3-2-"}));
  EXPECT_EQ(screen->articleList().size(), 20u);
}

TEST_F(ArticleListsTest, ARefusedPageCountsAsAnEmptyOne) {
  answerArticles();
  auto screen = openTwoCategories();
  auto table = screen->infoTableView();
  // Set after opening, so page 1 has loaded its 10 rows before page 2 is refused. The refusal adds
  // no rows and, like a short page, ends the list.
  refused_.insert("3-2-");
  pullUp(table);
  EXPECT_EQ(screen->articleList().size(), 10u);
  EXPECT_FALSE(footerShown(*table));
  refused_.insert("3-1-");
  pullDown(table);
  EXPECT_TRUE(screen->articleList().empty()) << "a refused first page empties the table";
  EXPECT_EQ(table->numberOfRowsInSection(0), 0);
  EXPECT_EQ(lastMessage(), "");
}

TEST_F(ArticleListsTest, WithoutCategoriesNothingLoadsUntilAPullAsksForCategoryZero) {
  answerArticles();
  // A list that was not handed over and one that is empty must behave alike: no tab, and no
  // request on opening. The log is cleared per pass because the first pass's pull would otherwise
  // show up in the second.
  for (const auto& categories : {InfoCenterListVC::CategoryList(), InfoCenterListVC::CategoryList(std::vector<ArticleCategoryModel>())}) {
    server_.clearRequests();
    auto screen = openCentre(categories);
    EXPECT_EQ(screen->selectionList()->numberOfItems(), 0u);
    EXPECT_TRUE(asked().empty());
    pullDown(screen->infoTableView());
    EXPECT_EQ(asked(), (Texts{"0-1-"}));
  }
}

TEST_F(ArticleListsTest, ARowOpensTheArticleWithItsHeaderAboveItsPage) {
  // One fixed record replaces the counted pages because the detail screen shows fields that
  // records() leaves out, the date and the HTML text.
  server_.replyJson("GET", apiPrefix_ + "article",
                    page({{{"id", 5},
                           {"title", "新品上市"},
                           {"created_at", "2017-03-08 10:20:30"},
                           {"content", "<p>岚芷新品今日上市</p>"}}}));
  auto screen = openTwoCategories();
  auto cell = std::dynamic_pointer_cast<InfoCenterCell>(rowOf(screen->infoTableView(), 0));
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->titleLabel()->text(), "新品上市");
  ASSERT_TRUE(driver_.tap(cell));
  settle();
  auto detail = driver_.topScreenAs<ArticleDetailVC>();
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->title(), "资料详细");
  EXPECT_EQ(detail->titleLabel()->text(), "新品上市");
  EXPECT_EQ(detail->dateLabel()->text(), "发布时间：2017-03-08 10:20:30");
  EXPECT_NE(detail->webView()->page().readableText().find("岚芷新品今日上市"), std::string::npos);
  // The header lies in the web view's own scroll view, above the page's origin: it spans from -65
  // to 0, and the top inset of 65 makes room for that strip. Height, offset and inset have to
  // change together, or the header covers the text or leaves a gap.
  EXPECT_EQ(detail->headerView()->frame(), kit::Rect(0, -65, 375, 65));
  EXPECT_EQ(detail->headerView()->superview(), detail->webView()->scrollView());
  EXPECT_EQ(detail->webView()->scrollView()->contentInset().top, 65);
  EXPECT_TRUE(driver_.tapBack());
  EXPECT_EQ(driver_.topScreen(), screen);
}

TEST_F(ArticleListsTest, SearchAsksCategoryZeroWithTheTextAndPullsRepeatIt) {
  answerArticles();
  auto centre = openTwoCategories();
  ASSERT_TRUE(driver_.tapRightBarItem());
  settle();
  auto search = driver_.topScreenAs<SearchInfoViewController>();
  ASSERT_TRUE(search);
  auto field = search->searchBar()->searchField();
  EXPECT_TRUE(field->isFirstResponder()) << "the keyboard is up at once";
  EXPECT_EQ(search->searchBar()->placeholder(), "请输入关键字");
  EXPECT_TRUE(search->articleList().empty());

  pullDown(search->searchTableView());
  EXPECT_EQ(asked().back(), "0-1-") << "before any search the text is empty";

  ASSERT_TRUE(driver_.type(field, "茶 叶"));
  ASSERT_TRUE(driver_.pressReturn(field));
  settle();
  EXPECT_EQ(asked().back(), "0-1-茶 叶");
  EXPECT_EQ(search->searchValue(), "茶 叶");
  EXPECT_TRUE(field->isFirstResponder()) << "the keyboard stays up";
  EXPECT_EQ(titles(*search).front(), "0-1-茶 叶-1");
  pullUp(search->searchTableView());
  EXPECT_EQ(asked().back(), "0-2-茶 叶");
  EXPECT_EQ(search->articleList().size(), 20u);

  ASSERT_TRUE(driver_.tap(search->searchBar()->cancelButton()));
  EXPECT_EQ(driver_.topScreen(), centre);
}

TEST_F(ArticleListsTest, ASearchWhileAPullRunsEndsWithTheSearchsRows) {
  answerArticles();
  openTwoCategories();
  ASSERT_TRUE(driver_.tapRightBarItem());
  settle();
  auto search = driver_.topScreenAs<SearchInfoViewController>();
  ASSERT_TRUE(search);
  // Just the pull without a text is held. The search for 茶 has the key "0-1-茶" and is answered at
  // once, so the older load finishes last.
  slow_.insert("0-1-");
  ASSERT_TRUE(driver_.pullDown(search->searchTableView()));
  auto field = search->searchBar()->searchField();
  ASSERT_TRUE(driver_.type(field, "茶"));
  ASSERT_TRUE(driver_.pressReturn(field));
  settleAllBut(1);
  releaseHeldAndSettle();  // the pull's reply arrives after the search's
  EXPECT_EQ(titles(*search).front(), "0-1-茶-1");
  EXPECT_FALSE(refreshing(*search->searchTableView()));
}

TEST_F(ArticleListsTest, ATapBesideTheKeyboardPutsTheSearchBarsKeyboardDown) {
  answerArticles();
  auto search = open<SearchInfoViewController>();
  ASSERT_TRUE(driver_.isKeyboardVisible());
  ASSERT_TRUE(driver_.tap(search->searchTableView()));
  EXPECT_FALSE(driver_.isKeyboardVisible());
}

}  // namespace
}  // namespace lz::test
