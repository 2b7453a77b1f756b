// The order lists with a user, rows, a strip and a request still on its way, and a detail
// page with its call alert still up: each is freed once it has left its stack and its last
// reply is in.
#include "OrderScreenTest.h"
#include "orders/MyChildOrderViewController.h"
#include "orders/MyOrderDetailViewController.h"
#include "orders/MyOrderViewController.h"

namespace lz::test {
namespace {

using OrderScreensLifetimeTest = OrderScreenTest;

// Checks that order screens do not keep themselves alive, by watching them through weak pointers
// after they have left the navigation stack. The first test leaves a list, of either kind, while a
// page request is unanswered; the second leaves a detail page while its call alert is up. In both,
// the test gives up its own reference before the pop, since otherwise the weak pointer could not
// expire.
TEST_F(OrderScreensLifetimeTest, AListLeftWhileItsPageLoadsIsFreedOnceTheReplyIsIn) {
  const struct {
    const char* name;
    std::function<std::shared_ptr<OrderTabsViewController>()> make;
    const char* countersPath;
    const char* listPath;
  } kinds[] = {
      {"own", [] { return std::make_shared<MyOrderViewController>(); }, "orderNumber", "order"},
      {"subordinates'", [] { return std::make_shared<MyChildOrderViewController>(); }, "childOrderNumber",
       "order/child"},
  };
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.name);
    reply("GET", kind.countersPath, done(counters({{"all", 2}})));
    reply("GET", kind.listPath, page(kit::Json::array({order("1", 2), order("2", 4)})));
    auto screen = open(kind.make());
    ASSERT_EQ(screen->orderArray().size(), 2u);
    ASSERT_TRUE(rowCell<OrderRowCell>(*screen, 1));

    // Held before the tap, so the page request that the tap starts is still unanswered when the
    // list leaves the stack.
    server_.hold();
    ASSERT_TRUE(driver_.tap(screen->orderStatesBackgroundView()->buttons()[3]));
    driver_.pump();
    std::weak_ptr<OrderTabsViewController> watched = screen;
    screen.reset();
    navigation_->popToRootViewControllerAnimated(false);
    driver_.pump();
    // The reply is let through only after the pop, so it arrives for a list that is no longer on
    // screen. The list must be gone once the reply has been dealt with.
    server_.releaseAll();
    settle();
    // Moves the driver's clock on, so that a delayed call still holding the list gets to run
    // before the check.
    driver_.advance(5);
    settle();
    EXPECT_TRUE(watched.expired()) << "still held after leaving its stack";
  }
}

TEST_F(OrderScreensLifetimeTest, ADetailLeftWithItsCallAlertUpIsFreed) {
  auto detail = std::make_shared<MyOrderDetailViewController>();
  auto mapped = kit::mapObject<OrderModel>(order("1", 4, 2, {{"consignor_mobile", "13900000000"}}));
  ASSERT_TRUE(mapped);
  detail->setOrderModel(*mapped);
  // Shipper 3 is an agent, so the contact button raises the call alert; without the id it would go
  // to the QQ chat.
  detail->setOrderDetailDict({{"consignor_id", 3}});
  open(detail);
  ASSERT_TRUE(driver_.tap("联系发货人"));
  ASSERT_TRUE(driver_.alert());
  std::weak_ptr<MyOrderDetailViewController> watched = detail;
  detail.reset();
  navigation_->popToRootViewControllerAnimated(false);
  settle();
  EXPECT_TRUE(watched.expired());
  // The alert outlives its page. Its confirm button must cope with the page being gone, and then
  // opens no URL.
  ASSERT_TRUE(driver_.pressAlertButton("确定"));
  EXPECT_TRUE(kit::Application::sharedApplication().openedURLs().empty()) << "a page that has gone dials nothing";
}

}  // namespace
}  // namespace lz::test
