// Group 2: the home tab and what its tiles open: the article centre, its search and an
// article, the system messages, the training videos, the invitation codes, retail sales,
// the stock figures, the partner page and the tile still to come.
#include "ScreenTour.h"
#include "account/InvitationCodeVC.h"
#include "content/ArticleDetailVC.h"
#include "content/InfoCenterListVC.h"
#include "content/OnlineTrainingVC.h"
#include "content/QuemingViewController.h"
#include "content/SearchInfoViewController.h"
#include "content/SystemMessageDetailVC.h"
#include "content/SystemMessageListVC.h"
#include "content/VideoDetailVC.h"
#include "kit/ui/SearchBar.h"
#include "kit/ui/SegmentedControl.h"
#include "support/WidgetDriver.h"
#include "team/InventoryViewController.h"
#include "team/SaleViewController.h"
#include "team/SubordinateStockViewController.h"

namespace lz::test {
namespace {

using HomeTour = ScreenTour;

// One walk through the home tiles. Where a tile leads further, the next screen is reached by
// tapping a row of the sample data, so a changed title there fails the tap.
TEST_F(HomeTour, TheHomeTabAndItsTiles) {
  startGroup("2-home");
  logIn(SampleSeed::kMainAgent);
  capture<HomeViewController>();

  openHomeTile("资料中心");
  capture<InfoCenterListVC>();
  ASSERT_TRUE(driver_.tapRightBarItem());  // "搜索"
  settle();
  auto search = driver_.topScreenAs<SearchInfoViewController>();
  ASSERT_TRUE(search);
  // The search word has to occur in the title tapped below: "面" is part of "玻尿酸面膜的正确使用方法".
  driver_.type(search->searchBar()->searchField(), "面");
  // Return submits the search; the keyboard is put away only afterwards, so that the picture shows
  // the results without it.
  driver_.pressReturn(search->searchBar()->searchField());
  settle();
  endTyping();
  capture<SearchInfoViewController>();
  ASSERT_TRUE(driver_.tap("玻尿酸面膜的正确使用方法"));
  settle();
  capture<ArticleDetailVC>();

  openHomeTile("系统消息");
  capture<SystemMessageListVC>();
  ASSERT_TRUE(driver_.tap("春节发货安排"));
  settle();
  capture<SystemMessageDetailVC>();

  openHomeTile("在线培训");
  capture<OnlineTrainingVC>();
  ASSERT_TRUE(driver_.tap("新代理入门第一课"));
  settle();
  capture<VideoDetailVC>();

  openHomeTile("邀请码");
  capture<InvitationCodeVC>();

  openHomeTile("终端销售");
  capture<SaleViewController>("终端零售");
  ::test::WidgetDriver widgets(driver_);
  auto sale = driver_.topScreenAs<SaleViewController>();
  ASSERT_TRUE(sale);
  // Segments count from zero, so 1 is the second one, the sales record. It belongs to the same
  // screen, which is why both captures carry a state name.
  ASSERT_TRUE(widgets.tapSegment(sale->navSegmentedController(), 1));
  settle();
  capture<SaleViewController>("销售记录");

  openHomeTile("查看库存");
  capture<InventoryViewController>();
  // The subordinates' stock is opened from within the stock screen, not from a tile of its own.
  ASSERT_TRUE(driver_.tap("我的直属下级"));
  settle();
  capture<SubordinateStockViewController>();

  openHomeTile("雀鸣社");
  capture<QuemingViewController>();

  openHomeTile("敬请期待");
  // This tile opens no screen but an alert over the home tab, so the home screen is still the one
  // expected on top. The alert is closed only after the picture.
  capture<HomeViewController>("敬请期待");
  tapAlertButton("确定");
}

}  // namespace
}  // namespace lz::test
