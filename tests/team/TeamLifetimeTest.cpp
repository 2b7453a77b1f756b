// The team screens with their rows, buttons and pickers in use are freed once they have left
// their stack: no row's action, no picker and no reply keeps one alive.
#include "TeamScreenTest.h"
#include "app/records/SessionStore.h"
#include "team/DistributionSubordinateVC.h"
#include "team/RebateViewController.h"
#include "team/SaleGoodsTableViewCell.h"
#include "team/SaleViewController.h"
#include "team/ScoreViewController.h"

#include <functional>
#include <vector>

namespace lz::test {
namespace {

class TeamLifetimeTest : public TeamScreenTest {
 protected:
  // Takes the screen by value and drops that reference once open() has it, so the weak pointer
  // expires only if nothing the screen started still owns it. Callers therefore move their pointer
  // in and keep only a weak one.
  void expectFreedAfter(std::shared_ptr<kit::ViewController> shown, const std::function<void()>& use) {
    open(shown);
    std::weak_ptr<kit::ViewController> watched = shown;
    shown.reset();
    use();
    settle();
    navigation_->popToRootViewControllerAnimated(false);
    settle();
    // Moves time on after the pop, so that anything merely waiting on a delay can end before the
    // check and is not taken for a leak.
    driver_.advance(5);
    settle();
    EXPECT_TRUE(watched.expired()) << "still held after leaving its stack";
  }
};

TEST_F(TeamLifetimeTest, ScreensInUseAreFreedOnceTheyHaveLeftTheirStack) {
  setToday("2016-06-01");
  SessionStore::shared().setUserId(kit::Json("1"));
  reply("GET", "retailLog/getGoodsList", done({{{"id", 1}, {"name", "甲"}}}));
  reply("GET", "retailLog/log", page({{{"number", 1}}}));
  reply("GET", "user/getRebateList", page({{{"id", 1}, {"is_rebate", false}}}));
  // The rebate is answered with a refusal, so the 返利 tap below goes through the failure reply.
  reply("POST", "user/rebate", refused("不行"));
  reply("GET", "user/stockUserListForPage", done({{"stockUserList", {{"data", {{{"cid_name", "丙"}}}}}}}));
  reply("GET", "score/index", done({{"mobile", "1"}}));

  {
    SCOPED_TRACE("SaleViewController");
    auto sale = std::make_shared<SaleViewController>();
    std::weak_ptr<SaleViewController> weak = sale;
    expectFreedAfter(std::move(sale), [&] {
      // The strong pointer lives only until this lambda returns, before the stack is popped;
      // capturing one instead would itself keep the screen alive through the check.
      auto screen = weak.lock();
      auto row = std::dynamic_pointer_cast<SaleGoodsTableViewCell>(
          screen->goodsTableView()->cellForRowAtIndexPath(kit::IndexPath::forRow(0, 0)));
      ASSERT_TRUE(row);
      ASSERT_TRUE(driver_.tap(row->addButton()));
      screen->navSegmentedController()->setSelectedSegmentIndex(1);
      screen->segmentAction(*screen->navSegmentedController());
      settle();
      // Nothing picks a month afterwards, so the screen is popped in the state this tap leaves.
      ASSERT_TRUE(driver_.tap(screen->dateButton()));
    });
  }
  {
    SCOPED_TRACE("RebateViewController");
    auto rebate = std::make_shared<RebateViewController>();
    std::weak_ptr<RebateViewController> weak = rebate;
    expectFreedAfter(std::move(rebate), [&] {
      auto screen = weak.lock();
      ASSERT_TRUE(driver_.tap("返利"));
      settle();
      driver_.pressAlertButton("OK");
    });
  }
  {
    SCOPED_TRACE("DistributionSubordinateVC");
    // The label joins the reply's cid_name with empty brackets, since the row carries no other
    // field.
    expectFreedAfter(std::make_shared<DistributionSubordinateVC>(), [&] { ASSERT_TRUE(driver_.tap("丙 ()")); });
  }
  {
    SCOPED_TRACE("ScoreViewController");
    expectFreedAfter(std::make_shared<ScoreViewController>(), [&] { ASSERT_TRUE(driver_.tapRightBarItem()); });
  }
}

}  // namespace
}  // namespace lz::test
