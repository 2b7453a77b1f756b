// The pull-to-refresh header and the load-more footer on a list screen, driven as the list
// screens use them: a refresh begun while the list is built, pulls, end and reset.
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/RefreshFooter.h"
#include "kit/ui/RefreshHeader.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/ViewController.h"
#include "support/ScreenDriver.h"
#include "support/WidgetDriver.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A list screen in the usual form: the list is built in viewDidLoad with a header that
// starts refreshing at once and a footer; the page to load is set on appearing.
class ListScreen : public kit::ViewController {
 public:
  explicit ListScreen(double contentHeight, kit::RefreshFooter::Trigger trigger = kit::RefreshFooter::Trigger::PullPastEnd)
      : contentHeight_(contentHeight), trigger_(trigger) {}

  void viewDidLoad() override {
    list = std::make_shared<kit::ScrollView>(kit::Rect(0, 0, 375, 600));
    list->setContentSize(kit::Size{375, contentHeight_});
    list->setAlwaysBounceVertical(true);
    view()->addSubview(list);
    header = kit::RefreshHeader::attach(list);
    header->setRefreshingTarget(this, &ListScreen::refreshData);
    header->beginRefreshing();
    footer = kit::RefreshFooter::attach(list, trigger_);
    footer->setRefreshingTarget(this, &ListScreen::loadMoreData);
  }
  void viewWillAppear(bool) override { page = 0; log.push_back("willAppear"); }

  void refreshData() {
    page = 1;
    log.push_back("refresh page 1");
  }
  void loadMoreData() {
    ++page;
    log.push_back("load page " + std::to_string(page));
  }

  std::shared_ptr<kit::ScrollView> list;
  std::shared_ptr<kit::RefreshHeader> header;
  std::shared_ptr<kit::RefreshFooter> footer;
  std::vector<std::string> log;
  int page = -1;

 private:
  double contentHeight_;
  kit::RefreshFooter::Trigger trigger_;
};

TEST(RefreshHeaderTest, RefreshBegunWhileBuildingRunsOnceAfterTheScreenAppears) {
  test::ScreenDriver driver;
  auto screen = std::make_shared<ListScreen>(1000);
  screen->view();  // built, not yet on screen
  EXPECT_EQ(screen->header->state(), kit::RefreshState::WillRefresh);
  EXPECT_TRUE(screen->header->isRefreshing());
  EXPECT_TRUE(screen->log.empty());

  driver.show(screen);
  EXPECT_EQ(screen->log, (std::vector<std::string>{"willAppear", "refresh page 1"}));
  EXPECT_EQ(screen->header->state(), kit::RefreshState::Refreshing);
  EXPECT_EQ(screen->list->contentInset().top, kit::RefreshComponent::kHeight);
  EXPECT_EQ(screen->list->contentOffset().y, -kit::RefreshComponent::kHeight);
  EXPECT_TRUE(driver.isShown("正在刷新..."));

  // Asked again while the first load runs (a tab tapped twice): nothing more is loaded.
  screen->header->beginRefreshing();
  driver.pump();
  EXPECT_EQ(screen->log.size(), 2u);

  screen->header->endRefreshing();
  driver.pump();
  EXPECT_EQ(screen->header->state(), kit::RefreshState::Idle);
  EXPECT_EQ(screen->list->contentInset().top, 0);
  EXPECT_EQ(screen->list->contentOffset().y, 0);
}

TEST(RefreshHeaderTest, PullingPastTheStripAndLettingGoRefreshesShorterPullsDoNot) {
  test::ScreenDriver driver;
  auto screen = std::make_shared<ListScreen>(1000);
  driver.show(screen);
  screen->header->endRefreshing();
  screen->log.clear();

  driver.pullDown(screen->list, kit::RefreshComponent::kHeight / 2);
  EXPECT_TRUE(screen->log.empty());
  EXPECT_EQ(screen->header->state(), kit::RefreshState::Idle);
  EXPECT_EQ(screen->list->contentOffset().y, 0);  // sprang back

  driver.pullDown(screen->list);
  EXPECT_EQ(screen->log, (std::vector<std::string>{"refresh page 1"}));
  EXPECT_TRUE(screen->header->isRefreshing());
  EXPECT_EQ(screen->list->contentOffset().y, -kit::RefreshComponent::kHeight);  // the strip stays in view

  screen->header->endRefreshing();
  driver.pullDown(screen->list);
  EXPECT_EQ(screen->log.size(), 2u);
}

TEST(RefreshHeaderTest, ArrowTurnsWhilePulledAndHidesWhileRefreshing) {
  test::ScreenDriver driver;
  auto list = std::make_shared<kit::ScrollView>(kit::Rect(0, 0, 375, 600));
  auto screen = std::make_shared<kit::ViewController>();
  screen->view()->addSubview(list);
  driver.show(screen);
  auto header = kit::RefreshHeader::attach(list, kit::RefreshStyle::ArrowAndStateText);
  ASSERT_TRUE(header->arrowView());
  EXPECT_EQ(kit::RefreshHeader::of(*list), header);

  // The finger travel that shows the list pulled this far (the rubber band holds it back).
  auto finger = [&](double shown) { return kit::ScrollMotion::fingerDistanceFor(shown, list->bounds().height()); };
  list->beginDragging();
  list->dragBy(kit::Point{0, finger(80)});
  EXPECT_EQ(header->state(), kit::RefreshState::Pulling);
  EXPECT_EQ(header->stateLabel()->text(), "松开刷新");
  EXPECT_NE(header->arrowView()->transform(), kit::Transform::identity());
  list->dragBy(kit::Point{0, finger(20) - finger(80)});  // back above the strip's edge
  EXPECT_EQ(header->state(), kit::RefreshState::Idle);
  EXPECT_EQ(header->arrowView()->transform(), kit::Transform::identity());
  list->dragBy(kit::Point{0, finger(80) - finger(20)});
  list->endDragging();
  EXPECT_EQ(header->state(), kit::RefreshState::Refreshing);
  EXPECT_TRUE(header->arrowView()->isHidden());

  // A second header replaces the first; the list keeps one.
  auto second = kit::RefreshHeader::attach(list);
  EXPECT_EQ(kit::RefreshHeader::of(*list), second);
  EXPECT_EQ(list->contentInset().top, 0);  // the first one's room was given back
}

TEST(RefreshHeaderTest, FooterPulledPastTheEndLoadsMoreUntilHidden) {
  test::ScreenDriver driver;
  auto screen = std::make_shared<ListScreen>(1000);
  driver.show(screen);
  screen->header->endRefreshing();
  screen->log.clear();

  driver.pullUp(screen->list);
  EXPECT_EQ(screen->log, (std::vector<std::string>{"load page 2"}));
  EXPECT_TRUE(screen->footer->isRefreshing());
  EXPECT_EQ(screen->list->contentInset().bottom, kit::RefreshComponent::kHeight);

  // A second pull while loading does nothing; once ended the footer fires again (no end state).
  driver.pullUp(screen->list);
  EXPECT_EQ(screen->log.size(), 1u);
  screen->footer->endRefreshing();
  EXPECT_EQ(screen->list->contentInset().bottom, 0);
  driver.pullUp(screen->list);
  EXPECT_EQ(screen->log.back(), "load page 3");
  screen->footer->resetToIdle();

  screen->footer->setHidden(true);
  driver.pullUp(screen->list);
  EXPECT_EQ(screen->log.size(), 2u);
}

TEST(RefreshHeaderTest, FooterPulledOnAnEmptyListStillLoadsTheNextPage) {
  test::ScreenDriver driver;
  auto screen = std::make_shared<ListScreen>(0);
  driver.show(screen);
  screen->header->endRefreshing();
  screen->log.clear();
  driver.pullUp(screen->list, 30);  // not past the strip
  EXPECT_TRUE(screen->log.empty());
  driver.pullUp(screen->list);
  EXPECT_EQ(screen->log, (std::vector<std::string>{"load page 2"}));
}

TEST(RefreshHeaderTest, AutomaticFooterFiresWhenTheEndScrollsIntoView) {
  test::ScreenDriver driver;
  test::WidgetDriver widgets(driver);
  auto screen = std::make_shared<ListScreen>(1000, kit::RefreshFooter::Trigger::Automatic);
  driver.show(screen);
  screen->header->endRefreshing();
  screen->log.clear();

  widgets.scrollBy(screen->list, 200);  // not yet at the end
  EXPECT_TRUE(screen->log.empty());
  widgets.scrollToEnd(screen->list);
  EXPECT_EQ(screen->log, (std::vector<std::string>{"load page 2"}));

  // Reset to idle (a first page arrived) makes it ready again; hidden it stays quiet.
  screen->footer->resetToIdle();
  screen->footer->setHidden(true);
  widgets.scrollBy(screen->list, -100);
  widgets.scrollToEnd(screen->list);
  EXPECT_EQ(screen->log.size(), 1u);
  screen->footer->setHidden(false);
  widgets.scrollBy(screen->list, -100);
  widgets.scrollToEnd(screen->list);
  EXPECT_EQ(screen->log.back(), "load page 3");
}

TEST(RefreshHeaderTest, AutomaticFooterOnAShortListFiresOnAPullUp) {
  test::ScreenDriver driver;
  auto screen = std::make_shared<ListScreen>(100, kit::RefreshFooter::Trigger::Automatic);
  driver.show(screen);
  screen->header->endRefreshing();
  screen->log.clear();
  driver.pullDown(screen->list);  // a pull down is the header's
  EXPECT_EQ(screen->log, (std::vector<std::string>{"refresh page 1"}));
  screen->header->endRefreshing();
  driver.pullUp(screen->list, 20);
  EXPECT_EQ(screen->log.back(), "load page 2");
}

TEST(RefreshHeaderTest, ARefreshEndedBeforeItsTurnRunsNoActionAndAGoneScreenIsNotCalled) {
  test::ScreenDriver driver;
  auto screen = std::make_shared<ListScreen>(1000);
  driver.show(screen);
  screen->header->endRefreshing();
  screen->log.clear();

  screen->header->beginRefreshing();
  screen->header->endRefreshing();
  driver.pump();
  EXPECT_TRUE(screen->log.empty());

  // The list outlives its screen (moved onto another one): its action does nothing.
  auto host = std::make_shared<kit::ViewController>();
  driver.show(host);
  auto list = screen->list;
  auto header = screen->header;
  host->view()->addSubview(list);
  std::weak_ptr<ListScreen> gone = screen;
  screen.reset();
  ASSERT_TRUE(gone.expired());
  header->beginRefreshing();
  driver.pump();
  EXPECT_TRUE(header->isRefreshing());
}

}  // namespace
