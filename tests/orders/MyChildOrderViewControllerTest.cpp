// The subordinates' orders list: the buttons a row offers and what each opens, the refusals
// of the ship-by actions, approving and cancelling, and the reloads after an application or
// a shipment made from the list.
#include "OrderScreenTest.h"
#include "delivery/AgentShippingViewController.h"
#include "delivery/DeliveryScanViewController.h"
#include "delivery/ShippingViewController.h"
#include "orders/MyChildOrderTableViewCell.h"
#include "orders/MyChildOrderViewController.h"

namespace lz::test {
namespace {

using ChildButtons = std::vector<std::string>;  // right, middle, left

// The fixture queues the server replies, opens the screen on top of OrderScreenTest's driver, and
// reads results from the row cells and from the server's request log. Because that log accumulates
// within a test, a count covers the requests since the start or since the last clearRequests.
class MyChildOrderViewControllerTest : public OrderScreenTest {
 protected:
  // Both replies are registered before the screen opens, because opening it already sends one
  // counters request and one request for page 1.
  std::shared_ptr<MyChildOrderViewController> openOrders(const kit::Json& orders) {
    reply("GET", "childOrderNumber", done(counters()));
    reply("GET", "order/child", page(orders));
    return open<MyChildOrderViewController>();
  }

  std::shared_ptr<MyChildOrderTableViewCell> row(MyChildOrderViewController& screen, long index) {
    return rowCell<MyChildOrderTableViewCell>(screen, index);
  }

  // The titles are collected from right to left, which is cell2, cell1, cell3 and not the
  // numbering of the accessors. A "-" stands for a button that is not shown, and an empty string
  // for one that is shown without a title.
  static ChildButtons shownButtons(const MyChildOrderTableViewCell& cell) {
    return {buttonShown(cell.cell2Button()), buttonShown(cell.cell1Button()), buttonShown(cell.cell3Button())};
  }

  // Adds one for a request whose page query is "1", since the comparison converts to 0 or 1. The
  // load made on opening counts too, so one reload afterwards gives 2.
  std::size_t pageOneLoads() const {
    std::size_t loads = 0;
    for (const auto& request : requestsTo("order/child")) loads += request.queryValue("page") == "1";
    return loads;
  }
};

TEST_F(MyChildOrderViewControllerTest, RowButtonsFollowTheOrder) {
  struct Case {
    const char* what;
    kit::Json order;
    ChildButtons shown;
  };
  // For an order in state 2, is_new 1 or 2 turns the middle button to 公司代发, while 0 or a missing
  // field gives 上级代发. A first_order or upgrade_order takes 取消 away, and is_agent 1 hides the three
  // buttons whatever the rest says. Numbers sent as strings must work like plain ones: "2" as the
  // state and "1" as upgrade_order.
  const Case cases[] = {
      {"linked to a drop-shipping request", order("1", 2, 1, {{"is_agent", 1}}), {"-", "-", "-"}},
      {"awaiting approval", order("1", 2, 1, {{"is_new", 0}}), {"审核通过", "上级代发", "取消"}},
      {"awaiting approval, no is_new", order("1", "2"), {"审核通过", "上级代发", "取消"}},
      {"awaiting approval, new", order("1", 2, 1, {{"is_new", 1}}), {"审核通过", "公司代发", "取消"}},
      {"a first order", order("1", 2, 1, {{"first_order", 1}}), {"审核通过", "上级代发", "-"}},
      {"an upgrade order", order("1", 2, 1, {{"upgrade_order", "1"}, {"is_new", 2}}), {"审核通过", "公司代发", "-"}},
      {"awaiting shipment", order("1", 3), {"发货", "-", "-"}},
      {"shipped", order("1", 4), {"查看物流", "-", "-"}},
      {"done", order("1", 5), {"-", "-", "-"}},
      {"cancelled", order("1", 0), {"-", "-", "-"}},
      {"drop-shipping", order("1", 22), {"-", "-", "-"}},
      {"another state", order("1", 9), {"", "", "-"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto screen = openOrders(kit::Json::array({c.order}));
    auto cell = row(*screen, 0);
    ASSERT_TRUE(cell);
    // The three titles are compared as one vector, so a failure prints the whole row of buttons.
    EXPECT_EQ(shownButtons(*cell), c.shown);
  }
}

TEST_F(MyChildOrderViewControllerTest, EachButtonOpensItsScreenWithTheRowsOrder) {
  // Answers for the freight choices and the logistics trace asked for by the opened screens. Empty
  // lists are enough, because the checks look at what the list handed over and not at what the
  // screens display.
  reply("POST", "agentChooseFreight", done(kit::Json::array()));
  reply("GET", "seeLogistics", done(kit::Json::array()));
  struct Case {
    const char* what;
    kit::Json order;
    int position;  // from the right
    std::function<void(MyChildOrderViewController&)> check;
  };
  // Builds the check for the two ship-by buttons, which open the same screen and differ in the
  // isCompany value. The pointer is captured by value and refers to a string literal, so it stays
  // valid after this lambda returns.
  auto agentShipping = [this](const char* isCompany) {
    return [this, isCompany](MyChildOrderViewController& list) {
      auto shipping = driver_.topScreenAs<AgentShippingViewController>();
      ASSERT_TRUE(shipping);
      EXPECT_EQ(shipping->orderId(), "72");
      EXPECT_EQ(shipping->isCompany(), isCompany);
      // Compares addresses, so the delegate has to be the very list that was tapped; another list
      // screen of the same type would fail.
      EXPECT_EQ(std::dynamic_pointer_cast<MyChildOrderViewController>(shipping->delegate()).get(), &list);
    };
  };
  const Case cases[] = {
      {"上级代发", order("72", 2), 1, agentShipping("0")},
      {"公司代发", order("72", 2, 1, {{"is_new", 1}}), 1, agentShipping("1")},
      {"发货", order("72", 3), 0,
       [this](MyChildOrderViewController&) {
         auto ship = driver_.topScreenAs<DeliveryScanViewController>();
         ASSERT_TRUE(ship);
         EXPECT_EQ(ship->orderId(), "72");
       }},
      {"查看物流", order("72", 4), 0,
       [this](MyChildOrderViewController&) {
         auto trace = driver_.topScreenAs<ShippingViewController>();
         ASSERT_TRUE(trace);
         EXPECT_EQ(trace->orderId(), "72");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The order under test stands second, behind order 71, so a button that took the first row's
    // order would hand over "71" and fail.
    auto screen = openOrders(kit::Json::array({order("71", 9), c.order}));
    auto cell = row(*screen, 1);
    auto button = c.position == 0 ? cell->cell2Button() : cell->cell1Button();
    ASSERT_EQ(buttonShown(button), c.what);
    // A button's tag is its row index plus 10, here 1 + 10 = 11. The row actions find their order
    // through this tag.
    EXPECT_EQ(button->tag(), 11);
    ASSERT_TRUE(driver_.tap(button));
    settle();
    c.check(*screen);
  }
}

// State 9 leaves the right and middle buttons visible but untitled, so they can still be tapped.
// Such a tap must neither open a screen nor raise an alert.
TEST_F(MyChildOrderViewControllerTest, UntitledButtonsOfAnotherStateDoNothing) {
  auto screen = openOrders(kit::Json::array({order("71", 9)}));
  auto cell = row(*screen, 0);
  ASSERT_TRUE(driver_.tap(cell->cell2Button()));
  ASSERT_TRUE(driver_.tap(cell->cell1Button()));
  settle();
  EXPECT_EQ(driver_.topScreen(), screen);
  EXPECT_FALSE(driver_.alert());
}

TEST_F(MyChildOrderViewControllerTest, ShipByRefusalsComeInTheirOrderAndSendNothing) {
  struct Case {
    const char* what;
    kit::Json extra;
    const char* message;
  };
  // The cases overlap on purpose to fix the order of the checks. An order that is both linked and
  // a first order gets the linked message, and one that is both a first order and an upgrade gets
  // the first-order message. The last case shows that an upgrade_order of 2 is refused as well.
  const Case cases[] = {
      {"linked", {{"is_agent", 1}, {"first_order", 1}}, "已经申请代发"},
      {"first and upgrade", {{"first_order", 1}, {"upgrade_order", 1}}, "下级首单不能代发"},
      {"upgrade", {{"upgrade_order", 2}}, "下级升级单不能代发"},
  };
  for (const auto& c : cases) {
    for (bool company : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (company ? " company" : " superior"));
      // Starts every round with an empty log, so a freight request seen at the end belongs to this
      // round.
      server_.clearRequests();
      auto screen = openOrders(kit::Json::array({order("81", 2, 1, c.extra)}));
      // A linked order shows no buttons; the actions refuse it all the same.
      kit::Button button;
      // Tag 10 points at row 0, the one order in the list. The action is called directly with this
      // button instead of through the cell.
      button.setTag(10);
      if (company) {
        screen->replaceSendAlt(button);
      } else {
        screen->ReplaceSendGoods(button);
      }
      EXPECT_EQ(shownAlert(), std::make_pair(std::string(), std::string(c.message)));
      ASSERT_TRUE(driver_.pressAlertButton("OK"));
      EXPECT_EQ(driver_.topScreen(), screen);
      // Waits before looking at the log, so that a request sent late would still be caught.
      settle();
      EXPECT_TRUE(requestsTo("agentChooseFreight").empty());
    }
  }
}

TEST_F(MyChildOrderViewControllerTest, ARowActionFindsItsOrderOnlyAmongTheCurrentRows) {
  auto screen = openOrders(kit::Json::array({order("91", 2)}));
  // With one row, 10 is the one tag that matches. These give the indexes -1, 1, -10 and -15, so
  // both ends of the range are covered and the actions must return without an alert or a new
  // screen.
  for (long tag : {9L, 11L, 0L, -5L}) {
    SCOPED_TRACE(tag);
    kit::Button button;
    button.setTag(tag);
    screen->auditAlt(button);
    screen->cancelAlt(button);
    screen->ReplaceSendGoods(button);
    screen->delivery(button);
    screen->checkShipping(button);
    EXPECT_FALSE(driver_.alert());
    EXPECT_EQ(driver_.topScreen(), screen);
  }
}

// Runs the same course for both actions: decline the question, confirm twice while the reply is
// held, then confirm again against a refusal and against a broken reply.
TEST_F(MyChildOrderViewControllerTest, ApproveAndCancelAskFirstAndSendOncePerOrder) {
  struct Case {
    const char* button;
    int position;  // from the right
    const char* question;
    const char* path;
    const char* doneMessage;
  };
  const Case cases[] = {{"审核通过", 0, "是否审核该订单", "auditOrder", "审核成功"},
                        {"取消", 2, "是否取消该订单", "cancelOrder", "取消成功"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    // The counts below are absolute. Without this, the second round would start with the two page
    // 1 loads of the first and end at 4 instead of 2.
    server_.clearRequests();
    auto screen = openOrders(kit::Json::array({order("95", 2), order("96", 2)}));
    // Looks the button up anew at each use, so taps after the reload go to the cell that stands in
    // the list then.
    auto button = [&] {
      auto cell = row(*screen, 1);
      return c.position == 0 ? cell->cell2Button() : cell->cell3Button();
    };
    ASSERT_TRUE(driver_.tap(button()));
    EXPECT_EQ(shownAlert(), std::make_pair(std::string("提示"), std::string(c.question)));
    EXPECT_EQ(driver_.alert()->buttonTitles(), (std::vector<std::string>{"取消", "确定"}));
    // This is the question's own 取消, which declines it. In the second case the row's button
    // carries the same title, but there it starts the action.
    ASSERT_TRUE(driver_.pressAlertButton("取消"));
    settle();
    EXPECT_TRUE(requestsTo(c.path).empty());

    // The reply is held back so that the second confirmation happens while the first request is
    // still unanswered.
    replyHeld("POST", c.path, done());
    auto confirm = [&] {
      ASSERT_TRUE(driver_.tap(button()));
      ASSERT_TRUE(driver_.pressAlertButton("确定"));
    };
    tapTwiceWhileTheReplyIsHeld(c.path, [&] {
      confirm();
      EXPECT_EQ(driver_.progressText(), std::optional<std::string>("处理中..."));
    }, confirm);
    releaseHeldAndSettle();
    const auto sent = requestsTo(c.path);
    ASSERT_EQ(sent.size(), 1u);
    // Compares the whole form, so order_id must be its sole field. The value 96 belongs to the
    // second row, the one tapped.
    EXPECT_EQ(sent[0].form, (TestServer::Pairs{{"order_id", "96"}}));
    EXPECT_EQ(shownAlert(), std::make_pair(std::string(), std::string(c.doneMessage)));
    ASSERT_TRUE(driver_.pressAlertButton("OK"));
    // One load from opening plus one reload after the success makes 2. The counters are not asked
    // for again and stay at one request.
    EXPECT_EQ(pageOneLoads(), 2u);
    EXPECT_EQ(requestsTo("childOrderNumber").size(), 1u);

    // Refused: the server's message, no reload; failed: "网络出错了".
    reply("POST", c.path, refused("订单状态已变"));
    // The same order can be sent again here, because the block against double sending ends once
    // the earlier request has been answered.
    ASSERT_TRUE(driver_.tap(button()));
    ASSERT_TRUE(driver_.pressAlertButton("确定"));
    settle();
    EXPECT_EQ(shownAlert(), std::make_pair(std::string(), std::string("订单状态已变")));
    ASSERT_TRUE(driver_.pressAlertButton("OK"));
    reply("POST", c.path, brokenReply());
    ASSERT_TRUE(driver_.tap(button()));
    ASSERT_TRUE(driver_.pressAlertButton("确定"));
    settle();
    EXPECT_EQ(lastMessage(), "网络出错了");
    // Still the 2 loads from before: neither the refusal nor the broken reply added one.
    EXPECT_EQ(pageOneLoads(), 2u);
    driver_.advance(5);
  }
}

// Follows the application to its end: the row's button opens the freight choice, a template is
// picked and confirmed, and the granted request returns to the list and reloads it.
TEST_F(MyChildOrderViewControllerTest, AGrantedShippingApplicationReloadsTheFirstPage) {
  reply("POST", "agentChooseFreight",
        done(kit::Json::array({{{"id", 7}, {"template_name", "顺丰代发"}, {"text", "运费12元"}}})));
  reply("POST", "agentOrder", done());
  auto screen = openOrders(kit::Json::array({order("72", 2)}));
  ASSERT_TRUE(driver_.tap(row(*screen, 0)->cell1Button()));
  settle();
  // The driver taps by visible text, so this title has to match the template_name in the reply
  // above.
  ASSERT_TRUE(driver_.tap("顺丰代发"));
  ASSERT_TRUE(driver_.pressAlertButton("确定"));
  settle();
  // at(0) throws when no application was sent, so the test fails there instead of reading past the
  // end.
  EXPECT_EQ(requestsTo("agentOrder").at(0).formValue("order_id"), std::optional<std::string>("72"));
  EXPECT_EQ(driver_.topScreen(), screen);
  EXPECT_EQ(pageOneLoads(), 2u);
}

TEST_F(MyChildOrderViewControllerTest, EveryShipmentMadeFromTheListReloadsIt) {
  reply("POST", "deliveryOrderDoNotScanCode", done());
  auto screen = openOrders(kit::Json::array({order("73", 3), order("74", 3)}));
  // Both shipments start from the same open list, which shows that the reload works more than
  // once.
  for (long index : {0L, 1L}) {
    SCOPED_TRACE(index);
    ASSERT_TRUE(driver_.tap(row(*screen, index)->cell2Button()));
    auto ship = driver_.topScreenAs<DeliveryScanViewController>();
    ASSERT_TRUE(ship);
    ASSERT_TRUE(driver_.type(ship->barCodeTextField(), "SF1"));
    ASSERT_TRUE(driver_.tap("确定发货"));
    settle();
    EXPECT_EQ(driver_.topScreen(), screen);
    // Opening made one load and each shipment adds one: 2 after index 0, 3 after index 1.
    EXPECT_EQ(pageOneLoads(), static_cast<std::size_t>(index + 2));
    driver_.advance(5);
  }
}

// A linked row has two lines in its head, the number and the linked order's number. A row without
// a link leaves the second line empty and centres the number in the head's height.
TEST_F(MyChildOrderViewControllerTest, TheRowShowsTheLinkedOrderUnderTheNumber) {
  auto screen = openOrders(kit::Json::array(
      {order("75", 2, 1, {{"is_agent", 1}, {"to_agent_order_sn", "TA5"}}), order("76", 2, 1, {{"is_agent", 0}})}));
  auto linked = row(*screen, 0);
  EXPECT_EQ(linked->orderNoLabel()->text(), "订单号：SN75");
  EXPECT_EQ(linked->applyOrderLabel()->text(), "代发订单：TA5");
  EXPECT_DOUBLE_EQ(linked->orderNoLabel()->frame().y(), 10) << "the number moves up for the second line";
  auto plain = row(*screen, 1);
  EXPECT_EQ(plain->applyOrderLabel()->text(), "");
  EXPECT_DOUBLE_EQ(plain->orderNoLabel()->frame().midY(), OrderRowCell::kHeadHeight / 2);
}

}  // namespace
}  // namespace lz::test
