/*
 * Opens the home screen and checks its tiles, the unread badge and the update question, then the
 * version comparison on its own. Home sends a version lookup and an unread count on each
 * appearance, so the fixture answers both with quiet defaults and a test overrides the one it is
 * about. tapTile() and backHome() work as a pair, and returning is also how a test makes home ask
 * again. backHome() closes open alerts, whereas appearAgain() leaves them standing.
 */
#include "ContentScreenTest.h"
#include "account/InvitationCodeVC.h"
#include "content/AppVersion.h"
#include "content/HomeCell.h"
#include "content/HomeViewController.h"
#include "content/InfoCenterListVC.h"
#include "content/OnlineTrainingVC.h"
#include "content/QuemingViewController.h"
#include "content/SystemMessageListVC.h"
#include "goods/GoodsViewController.h"
#include "kit/media/Image.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Application.h"
#include "kit/ui/Screen.h"
#include "orders/OrderListViewController.h"
#include "team/InventoryViewController.h"
#include "team/ResultsVC.h"
#include "team/SaleViewController.h"
#include "team/SubordinateVC.h"

#include <functional>

namespace lz::test {
namespace {

class HomeViewControllerTest : public ContentScreenTest {
 protected:
  void SetUp() override {
    ContentScreenTest::SetUp();
    reply("GET", "lookup", kit::Json{{"resultCount", 0}, {"results", kit::Json::array()}});
    reply("GET", "message/unreadNumber", done(0));
  }

  std::shared_ptr<HomeCell> tile(HomeViewController& screen, long index) {
    return std::dynamic_pointer_cast<HomeCell>(itemOf(screen.collectionView(), index));
  }
  void tapTile(HomeViewController& screen, long index) {
    ASSERT_TRUE(driver_.tap(tile(screen, index))) << "tile " << index;
    settle();
  }
  void backHome() {
    while (!driver_.alerts().empty()) driver_.alerts().back()->dismissWithClickedButtonIndex(0, false);
    // Index 1 is the home screen, above the root at 0; the stack must hold both, or the index runs
    // past the end. Coming back counts as an appearance and sends both requests again.
    navigation_->popToViewController(navigation_->viewControllers()[1], false);
    settle();
  }
  // The home screen shows again (the update alert, if any, stays above everything).
  void appearAgain() {
    navigation_->pushViewController(std::make_shared<BaseViewController>(), false);
    driver_.pump();
    navigation_->popViewControllerAnimated(false);
    settle();
  }
  static void storeVersion(TestServer& server, const std::string& prefix, const kit::Json& results) {
    server.replyJson("GET", prefix + "lookup", kit::Json{{"results", results}});
  }
};

TEST_F(HomeViewControllerTest, TwelveTilesInRowsOfThreeAndBothQuestionsOnEveryAppearance) {
  auto screen = open<HomeViewController>();
  EXPECT_EQ(screen->title(), "岚芷云集");
  EXPECT_EQ(screen->view()->backgroundColor(), kit::Color::rgb(241, 241, 241));
  const char* titles[] = {"购物产品", "我的订单", "我的下级", "业绩报表", "资料中心", "在线培训",
                          "邀请码",   "系统消息", "终端销售", "查看库存", "雀鸣社",   "敬请期待"};
  ASSERT_EQ(screen->collectionView()->numberOfItemsInSection(0), 12);
  for (long index = 0; index < 12; ++index) {
    SCOPED_TRACE(index);
    auto cell = tile(*screen, index);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->title()->text(), titles[index]);
    EXPECT_EQ(cell->iconView()->image()->name(), screen->homeModels()[static_cast<std::size_t>(index)].imageName);
    EXPECT_TRUE(cell->countHub()->isHidden());
    // Three columns share 355 points. Tile 7, for example, has 7 % 3 = 1 and 7 / 3 = 2, so it
    // starts at about 118.33 across and 236.67 down; index / 3 must stay a whole-number division.
    EXPECT_NEAR(cell->frame().width(), 355.0 / 3, 1e-9);
    EXPECT_NEAR(cell->frame().minX(), static_cast<double>(index % 3) * 355.0 / 3, 1e-6);
    EXPECT_NEAR(cell->frame().minY(), static_cast<double>(index / 3) * 355.0 / 3, 1e-6);
  }
  // Two names are written out because the loop above compares the cell with the screen's own model
  // and would not notice a wrong name in it.
  EXPECT_EQ(tile(*screen, 0)->iconView()->image()->name(), "Home_btn_buy");
  EXPECT_EQ(tile(*screen, 10)->iconView()->image()->name(), "Home_Queming");
  EXPECT_EQ(requestsTo("lookup").size(), 1u);
  EXPECT_EQ(requestsTo("message/unreadNumber").size(), 1u);
  tapTile(*screen, 9);
  backHome();
  EXPECT_EQ(requestsTo("lookup").size(), 2u);
  EXPECT_EQ(requestsTo("message/unreadNumber").size(), 2u);
}

TEST_F(HomeViewControllerTest, EachTileOpensItsScreen) {
  struct Case {
    long tile;
    std::function<bool(const std::shared_ptr<kit::ViewController>&)> is;
    bool hidesBottomBar;
  };
  // Turns a type into a run-time check: the null pointer argument carries nothing but the type,
  // and the returned predicate tells whether the shown screen is of that class or derived from it.
  const auto kind = [](auto* typed) {
    using Screen = std::remove_pointer_t<decltype(typed)>;
    return [](const std::shared_ptr<kit::ViewController>& shown) { return std::dynamic_pointer_cast<Screen>(shown) != nullptr; };
  };
  // Tiles 4, 5 and 11 are left out: the first two ask for categories before they open a screen,
  // and the last shows an alert.
  const Case cases[] = {
      {0, kind(static_cast<GoodsViewController*>(nullptr)), true},
      {1, kind(static_cast<OrderListViewController*>(nullptr)), true},
      {2, kind(static_cast<SubordinateVC*>(nullptr)), false},
      {3, kind(static_cast<ResultsVC*>(nullptr)), false},
      {6, kind(static_cast<InvitationCodeVC*>(nullptr)), false},
      {7, kind(static_cast<SystemMessageListVC*>(nullptr)), false},
      {8, kind(static_cast<SaleViewController*>(nullptr)), false},
      {9, kind(static_cast<InventoryViewController*>(nullptr)), false},
      {10, kind(static_cast<QuemingViewController*>(nullptr)), false},
  };
  auto screen = open<HomeViewController>();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tile);
    tapTile(*screen, c.tile);
    auto shown = navigation_->topViewController();
    EXPECT_TRUE(c.is(shown));
    EXPECT_EQ(shown->hidesBottomBarWhenPushed(), c.hidesBottomBar);
    backHome();
  }
}

TEST_F(HomeViewControllerTest, TheCategoryTilesHandOverTheCategoriesOrNoneOnARefusal) {
  reply("GET", "articleCategory", done({{{"id", 3}, {"name", "政策"}}, {{"id", 4}, {"name", "产品"}}}));
  reply("GET", "videoCategory", done({{{"id", 9}, {"name", "销售"}}}));
  auto screen = open<HomeViewController>();
  EXPECT_EQ(progressWhile([&] { ASSERT_TRUE(driver_.tap(tile(*screen, 4))); }), std::optional<std::string>("加载中..."));
  auto centre = driver_.topScreenAs<InfoCenterListVC>();
  ASSERT_TRUE(centre);
  ASSERT_TRUE(centre->categoryList());
  ASSERT_EQ(centre->categoryList()->size(), 2u);
  EXPECT_EQ((*centre->categoryList())[1].name, "产品");
  backHome();
  tapTile(*screen, 5);
  auto training = driver_.topScreenAs<OnlineTrainingVC>();
  ASSERT_TRUE(training);
  ASSERT_TRUE(training->categoryList());
  EXPECT_EQ(training->categoryList()->front().categoryId, 9);
  backHome();

  // A refusal and a failure part ways here. A refused request opens the centre without a message
  // and with no category list at all, which is not the same as an empty one. A failed request,
  // further down, leaves home on top and takes the progress text away.
  reply("GET", "articleCategory", refused("无权查看"));
  tapTile(*screen, 4);
  centre = driver_.topScreenAs<InfoCenterListVC>();
  ASSERT_TRUE(centre) << "a refusal still opens the centre";
  EXPECT_FALSE(centre->categoryList());
  EXPECT_EQ(lastMessage(), "");
  backHome();

  reply("GET", "videoCategory", failing());
  tapTile(*screen, 5);
  EXPECT_EQ(driver_.topScreen(), screen) << "a failed request opens nothing";
  EXPECT_EQ(driver_.progressText(), std::nullopt);
}

TEST_F(HomeViewControllerTest, TheUnreadCountShowsOnTheMessagesTileAlone) {
  // Here the count is a string, while SetUp() sends a number; the screen has to turn it into the
  // whole number 5.
  reply("GET", "message/unreadNumber", done("5"));
  auto screen = open<HomeViewController>();
  EXPECT_EQ(screen->systemCount(), 5);
  for (long index = 0; index < 12; ++index) {
    EXPECT_EQ(tile(*screen, index)->countHub()->isHidden(), index != 7) << index;
  }
  EXPECT_EQ(tile(*screen, 7)->countHub()->text(), "5");
  EXPECT_EQ(tile(*screen, 7)->countHub()->circleFrame(), kit::Rect(75, -10, 20, 20));

  reply("GET", "message/unreadNumber", refused("请先登录"));
  tapTile(*screen, 9);
  backHome();
  EXPECT_EQ(lastMessage(), "请先登录");
  EXPECT_EQ(tile(*screen, 7)->countHub()->text(), "5") << "a refusal keeps the count";
}

TEST_F(HomeViewControllerTest, TheBadgeSitsLowerOnOtherScreenHeights) {
  // The size has to be set before the screen opens and lays out its tiles. The same 20-point
  // circle moves from (75, -10) on the default screen to (67, 5) here.
  kit::Screen::mainScreen().setSize({320, 568});
  auto screen = open<HomeViewController>();
  EXPECT_EQ(tile(*screen, 7)->countHub()->circleFrame(), kit::Rect(67, 5, 20, 20));
}

TEST_F(HomeViewControllerTest, ANewerStoreVersionAsksForTheUpdate) {
  struct Case {
    const char* local;
    kit::Json results;
    bool alert;
  };
  // 1.10 beats 1.9 since 10 is greater than 9, where a comparison of texts would decide the other
  // way; 1.2 and 1.2.0 are equal. The last four results hold no usable version: an empty list, an
  // entry without one, an entry that is no record, and no list at all. They lead to no alert.
  const Case cases[] = {
      {"1.9", {{{"version", "1.10"}}}, true},
      {"1.2.3", {{{"version", "1.2.4"}}}, true},
      {"1.2", {{{"version", "1.2.0"}}}, false},
      {"2.0", {{{"version", "1.9"}}}, false},
      {"1.0", kit::Json::array(), false},
      {"1.0", {{{"trackName", "岚芷云集"}}}, false},
      {"1.0", {"2.0"}, false},
      {"1.0", "2.0", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.local) + " " + c.results.dump());
    kit::Application::sharedApplication().setShortVersionString(c.local);
    storeVersion(server_, apiPrefix_, c.results);
    open<HomeViewController>();
    EXPECT_EQ(shownAlert(), c.alert ? std::make_pair(std::string("提示"), std::string("请更新版本使用"))
                                    : std::make_pair(std::string("-"), std::string("-")));
    if (c.alert) {
      EXPECT_EQ(driver_.alert()->buttonTitles(), (Texts{"确定"}));
      // Closed before the next pass, or shownAlert() would still find this one where none is
      // expected.
      driver_.alerts().back()->dismissWithClickedButtonIndex(0, false);
    }
  }
  reply("GET", "lookup", failing());
  open<HomeViewController>();
  EXPECT_EQ(shownAlert(), std::make_pair(std::string("-"), std::string("-")));
  EXPECT_EQ(lastMessage(), "");
}

TEST_F(HomeViewControllerTest, OnlyTheUpdateAlertOpensTheStorePageAndOneStandsAtATime) {
  useSettings({{"LANZHI_STORE_PAGE_URL", "https://store.example/app/1234567890"}});
  kit::Application::sharedApplication().setShortVersionString("1.0");
  storeVersion(server_, apiPrefix_, {{{"version", "1.1"}}});
  auto screen = open<HomeViewController>();
  // backHome() would close the alert; this way it is still up when the second lookup brings the
  // newer version again.
  appearAgain();
  EXPECT_EQ(requestsTo("lookup").size(), 2u);
  EXPECT_EQ(driver_.alerts().size(), 1u) << "the alert already shown stays the only one";
  ASSERT_TRUE(driver_.pressAlertButton("确定"));
  EXPECT_EQ(driver_.openedURLs(), (Texts{"https://store.example/app/1234567890"}));

  // Without a newer version, a later lookup can't put the update alert over the coming-soon one.
  // Both have the same title and button, so the number of opened addresses shows that this press
  // opened nothing.
  storeVersion(server_, apiPrefix_, kit::Json::array());
  tapTile(*screen, 11);
  EXPECT_EQ(shownAlert(), std::make_pair(std::string("提示"), std::string("敬请期待")));
  ASSERT_TRUE(driver_.pressAlertButton("确定"));
  EXPECT_EQ(driver_.openedURLs().size(), 1u) << "the coming-soon alert only closes";
}

TEST_F(HomeViewControllerTest, WithoutAStorePageTheUpdateAlertOnlyCloses) {
  useSettings({});
  kit::Application::sharedApplication().setShortVersionString("1.0");
  storeVersion(server_, apiPrefix_, {{{"version", "1.1"}}});
  open<HomeViewController>();
  ASSERT_TRUE(driver_.pressAlertButton("确定"));
  EXPECT_TRUE(driver_.openedURLs().empty());
}

// The lookup's address is empty until configured: then nothing is asked (not even the API
// server's base address, which an empty path would resolve to) and no alert comes.
TEST_F(HomeViewControllerTest, WithoutALookupAddressNoVersionIsAsked) {
  BaseAPI::setStoreLookupUrl("");
  kit::Application::sharedApplication().setShortVersionString("1.0");
  // Both addresses are ready to answer with a newer version, so a lookup sent to either would show
  // in the log and as an alert. The two unread requests prove that home did appear twice.
  storeVersion(server_, apiPrefix_, {{{"version", "1.1"}}});
  reply("GET", "", kit::Json{{"results", {{{"version", "1.1"}}}}});
  open<HomeViewController>();
  appearAgain();
  EXPECT_EQ(requestsTo("message/unreadNumber").size(), 2u);
  EXPECT_TRUE(requestsTo("lookup").empty());
  EXPECT_TRUE(requestsTo("").empty());
  EXPECT_EQ(shownAlert(), std::make_pair(std::string("-"), std::string("-")));
}

TEST(AppVersionTest, VersionsCompareDotByDotAsWholeNumbers) {
  struct Case {
    const char* a;
    const char* b;
    int order;
  };
  // Missing parts count as 0, and so does an empty version; a letter after the digits is ignored,
  // as in 1.0b. The longest number has more digits than a 64-bit integer can hold and must still
  // compare as the larger. "10" beats "9.99" on the first part alone.
  const Case cases[] = {
      {"1.10", "1.9", 1},  {"1.2.4", "1.2.3", 1}, {"1.2", "1.2.0", 0}, {"2.0", "1.9", 1},  {"1.0.0", "1", 0},
      {"1.2.3", "1.2", 1}, {"", "0", 0},          {"1.0b", "1.0", 0},  {"10", "9.99", 1}, {"99999999999999999999999", "1", 1},
  };
  for (const auto& c : cases) {
    const int forward = AppVersion::compare(c.a, c.b);
    // Swapping the arguments must flip the sign. Just the sign is compared below, so compare() may
    // return a positive or negative value of any size.
    const int backward = AppVersion::compare(c.b, c.a);
    EXPECT_EQ((forward > 0) - (forward < 0), c.order) << c.a << " vs " << c.b;
    EXPECT_EQ((backward > 0) - (backward < 0), -c.order) << c.b << " vs " << c.a;
  }
}

}  // namespace
}  // namespace lz::test
