// The own orders list: which buttons a row offers, the logistics and the receipt
// confirmation, and opening an order's detail.
#include "OrderScreenTest.h"
#include "delivery/ShippingViewController.h"
#include "orders/MyOrderDetailViewController.h"
#include "orders/MyOrderTableViewCell.h"
#include "orders/MyOrderViewController.h"

namespace lz::test {
namespace {

// The fixture sets up the replies for the counters and the list, and the tests then act on the row
// cells. Requests are counted by path from the server's log, which grows until clearRequests is
// called.
class MyOrderViewControllerTest : public OrderScreenTest {
 protected:
  // The replies have to be in place first, because opening the screen loads the counters and page
  // 1 straight away. The list reply also serves the reload after a confirmed receipt.
  std::shared_ptr<MyOrderViewController> openOrders(const kit::Json& orders) {
    reply("GET", "orderNumber", done(counters()));
    reply("GET", "order", page(orders));
    return open<MyOrderViewController>();
  }

  std::shared_ptr<MyOrderTableViewCell> row(MyOrderViewController& screen, long index) {
    return rowCell<MyOrderTableViewCell>(screen, index);
  }

  // Opens the receipt question of the first row.
  void askReceipt(MyOrderViewController& screen) {
    // A failed ASSERT ends just this helper and not the calling test, which would go on to its
    // next step with the failure already recorded.
    ASSERT_TRUE(driver_.tap(row(screen, 0)->cell2Button()));
    ASSERT_EQ(shownAlert(), std::make_pair(std::string("提示"), std::string("是否确认收货")));
    ASSERT_EQ(driver_.alert()->buttonTitles(), (std::vector<std::string>{"取消", "确定"}));
  }
};

TEST_F(MyOrderViewControllerTest, RowButtonsFollowTheOrdersState) {
  struct Case {
    const char* what;
    kit::Json order;
    const char* left;
    const char* right;
  };
  // A from_agent_order_id that is 0, null or missing counts as no link and keeps 确认收货. The value 5
  // removes that button but leaves 查看物流. Outside state 4 neither button is shown, and that
  // includes the unlisted state 9.
  const Case cases[] = {
      {"shipped", order("1", 4, 1, {{"from_agent_order_id", 0}}), "查看物流", "确认收货"},
      {"shipped, no link", order("1", "4"), "查看物流", "确认收货"},
      {"shipped, null link", order("1", 4, 1, {{"from_agent_order_id", nullptr}}), "查看物流", "确认收货"},
      {"shipped through a drop-shipping request", order("1", 4, 1, {{"from_agent_order_id", 5}}), "查看物流", "-"},
      {"awaiting approval", order("1", 2), "-", "-"},
      {"awaiting shipment", order("1", 3), "-", "-"},
      {"done", order("1", 5), "-", "-"},
      {"cancelled", order("1", 0), "-", "-"},
      {"drop-shipping", order("1", 22), "-", "-"},
      {"another state", order("1", 9), "-", "-"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto screen = openOrders(kit::Json::array({c.order}));
    auto cell = row(*screen, 0);
    ASSERT_TRUE(cell);
    EXPECT_EQ(buttonShown(cell->cell1Button()), c.left);
    EXPECT_EQ(buttonShown(cell->cell2Button()), c.right);
  }
}

TEST_F(MyOrderViewControllerTest, TheLogisticsButtonOpensTheTraceOfItsRowsOrder) {
  reply("GET", "seeLogistics", done(kit::Json::array()));
  // The second row is tapped, so a trace opened for the first row would show "31" and fail.
  auto screen = openOrders(kit::Json::array({order("31", 4), order("32", 4)}));
  ASSERT_TRUE(driver_.tap(row(*screen, 1)->cell1Button()));
  // Checked without settling first: the trace screen must be on top as soon as the tap returns,
  // before its reply matters.
  auto trace = driver_.topScreenAs<ShippingViewController>();
  ASSERT_TRUE(trace);
  EXPECT_EQ(trace->orderId(), "32");
}

TEST_F(MyOrderViewControllerTest, AConfirmedReceiptIsSentOnceAndReloadsTheFirstPage) {
  auto screen = openOrders(kit::Json::array({order("41", 4), order("42", 4)}));

  askReceipt(*screen);
  // Declines the question; the settle after it gives a wrongly sent request time to reach the log.
  ASSERT_TRUE(driver_.pressAlertButton("取消"));
  settle();
  EXPECT_TRUE(requestsTo("doneOrder").empty());

  // A second "确定" while the first is on its way sends nothing, even with the shared
  // progress text hidden by another answer.
  replyHeld("POST", "doneOrder", done());
  // Goes through the whole question again, so the second attempt is a full tap and confirmation
  // and not just a repeated press on an old alert.
  auto confirm = [&] {
    askReceipt(*screen);
    ASSERT_TRUE(driver_.pressAlertButton("确定"));
  };
  // The first attempt also checks the progress text, which must be up while the reply is
  // outstanding; the second is the bare confirmation.
  tapTwiceWhileTheReplyIsHeld("doneOrder", [&] {
    confirm();
    EXPECT_EQ(driver_.progressText(), std::optional<std::string>("处理中..."));
  }, confirm);
  releaseHeldAndSettle();
  const auto sent = requestsTo("doneOrder");
  // Must be an ASSERT, because the lines below index sent[0].
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].formValue("order_id"), std::optional<std::string>("41"));
  // The token travels in the query, while the order's id is in the form body.
  EXPECT_EQ(sent[0].queryValue("token"), std::optional<std::string>(kToken));
  EXPECT_EQ(shownAlert(), std::make_pair(std::string(), std::string("收货成功")));
  // The path is matched whole: orderNumber and doneOrder were requested as well but do not count.
  // Opening gives 1 and the reload makes it 2.
  EXPECT_EQ(requestsTo("order").size(), 2u) << "page 1 again";
  EXPECT_EQ(requestsTo("order").back().queryValue("page"), std::optional<std::string>("1"));
  EXPECT_EQ(requestsTo("orderNumber").size(), 1u) << "the counters wait for the next appearance";
}

TEST_F(MyOrderViewControllerTest, ARefusedOrFailedReceiptReloadsNothing) {
  // The two failures report in different places. A refusal shows the server's text in an alert and
  // leaves the message empty; a broken reply shows 网络出错了 as a message and no alert, which
  // shownAlert gives as a pair of "-".
  const struct {
    const char* what;
    TestServer::Reply answer;
    std::pair<std::string, std::string> alert;
    const char* message;
  } cases[] = {
      {"refused", {200, "application/json", refused("订单未发货").dump(), 0}, {"", "订单未发货"}, ""},
      {"failed", brokenReply(), {"-", "-"}, "网络出错了"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the loads of the earlier round, so the single "order" request expected below is the
    // one made by opening this screen.
    server_.clearRequests();
    auto screen = openOrders(kit::Json::array({order("41", 4)}));
    reply("POST", "doneOrder", c.answer);
    askReceipt(*screen);
    ASSERT_TRUE(driver_.pressAlertButton("确定"));
    settle();
    EXPECT_EQ(shownAlert(), c.alert);
    EXPECT_EQ(lastMessage(), c.message);
    EXPECT_EQ(requestsTo("order").size(), 1u);
    // The refused case alone leaves an alert, so its button is pressed under a condition.
    if (driver_.alert()) driver_.pressAlertButton("OK");
    driver_.advance(5);
  }
}

TEST_F(MyOrderViewControllerTest, TheHeadOpensTheDetailWithTheRowsOrderAndTheDetailRecord) {
  // The order carries two goods while the detail record below has none. The count of 2 checked
  // later can therefore come just from the row's order.
  auto screen = openOrders(kit::Json::array({order("51", 4, 2)}));
  reply("GET", "orderInfo", done({{"order_sn", "SN51"}, {"consignor_id", 3}}));
  // The progress text is gone once the reply is in, so it is captured while the tap is being
  // handled.
  const auto text = progressWhile([&] { ASSERT_TRUE(driver_.tap(row(*screen, 0)->headView())); });
  EXPECT_EQ(text, std::optional<std::string>("加载中..."));
  EXPECT_EQ(requestsTo("orderInfo").back().queryValue("order_id"), std::optional<std::string>("51"));
  auto detail = driver_.topScreenAs<MyOrderDetailViewController>();
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->orderModel().orderId, "51");
  EXPECT_EQ(detail->orderModel().items.size(), 2u);
  // The record is passed on whole, next to the row's order and not merged into it.
  EXPECT_EQ(detail->orderDetailDict(), kit::Json({{"order_sn", "SN51"}, {"consignor_id", 3}}));
}

TEST_F(MyOrderViewControllerTest, ADetailThatCannotBeShownOpensNothing) {
  // A reply that reports success but carries a list, or no record at all, is treated like a
  // refusal: an alert appears, though its title and text are both empty. A broken reply gives the
  // message instead.
  const struct {
    const char* what;
    TestServer::Reply answer;
    std::pair<std::string, std::string> alert;
    const char* message;
  } cases[] = {
      {"refused", {200, "application/json", refused("订单不存在").dump(), 0}, {"", "订单不存在"}, ""},
      {"a list for a record", {200, "application/json", done(kit::Json::array({1})).dump(), 0}, {"", ""}, ""},
      {"no record", {200, "application/json", done().dump(), 0}, {"", ""}, ""},
      {"failed", brokenReply(), {"-", "-"}, "网络出错了"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto screen = openOrders(kit::Json::array({order("51", 4)}));
    reply("GET", "orderInfo", c.answer);
    ASSERT_TRUE(driver_.tap(row(*screen, 0)->headView()));
    settle();
    EXPECT_EQ(driver_.topScreen(), screen);
    EXPECT_EQ(shownAlert(), c.alert);
    EXPECT_EQ(lastMessage(), c.message);
    if (driver_.alert()) driver_.pressAlertButton("OK");
    driver_.advance(5);
  }
}

TEST_F(MyOrderViewControllerTest, TheRowShowsTheOrderAsItCame) {
  auto screen = openOrders(kit::Json::array(
      {order("61", 4, 1, {{"is_agent", 1}, {"from_agent_order_sn", "FA9"}}), order("62", 4, 0, {{"is_agent", 0}})}));
  auto linked = row(*screen, 0);
  // The number stands here without the 订单号： prefix that the subordinates' list puts before it.
  EXPECT_EQ(linked->orderNoLabel()->text(), "SN61");
  EXPECT_EQ(linked->applyOrderLabel()->text(), "代发订单：FA9");
  EXPECT_EQ(linked->orderStatusLabel()->text(), "状态61");
  // The piece count is shown as the order gives it and is not added up from the goods: the single
  // goods row below says x2, yet the line reads 3.
  EXPECT_EQ(linked->totalLabel()->text(), "共3件商品  合计：128（含运费￥10）");
  auto goods = linked->goodsRows().at(0);
  EXPECT_EQ(goods->goodsNameLabel()->text(), "商品0");
  EXPECT_EQ(goods->priceLabel()->text(), "￥64");
  EXPECT_EQ(goods->countLabel()->text(), "x2");
  EXPECT_EQ(goods->brandLabel()->text(), "品牌：岚芷");

  auto plain = row(*screen, 1);
  EXPECT_EQ(plain->applyOrderLabel()->text(), "");
  // Without a link the label must also lose its height, so that it takes up no room in the head.
  EXPECT_DOUBLE_EQ(plain->applyOrderLabel()->frame().height(), 0);
  EXPECT_DOUBLE_EQ(plain->totalLabel()->frame().y(), plain->lineView()->frame().maxY() + 20)
      << "without goods the totals stand 20 under the head's line";
}

}  // namespace
}  // namespace lz::test
