// The logistics trace: the first record's carrier, waybill and events; any other shape of
// reply shows the empty screen of a refusal.
#include "DeliveryScreenTest.h"
#include "delivery/ShippingTableViewCell.h"
#include "delivery/ShippingViewController.h"

namespace lz::test {
namespace {

// Each test queues a reply for the trace request, opens the screen and reads its labels and table
// back. The reply has to be in place first, because opening the screen is what sends the request.
// One test runs through the shapes a reply can take and checks the labels, the row count and the
// message; the other takes a good reply and checks how each row is drawn.
class ShippingViewControllerTest : public DeliveryScreenTest {
 protected:
  static constexpr const char* kTracePath = "seeLogistics";

  // The order id is set before the screen is opened, since the request carries it as "order_id".
  std::shared_ptr<ShippingViewController> openTrace() {
    auto screen = std::make_shared<ShippingViewController>();
    screen->setOrderId("42");
    return open(screen);
  }

  // The traces are taken as any JSON, so a case can pass a list of events, an empty list or the
  // plain string "x". The waybill is a number here, while the label is expected to show it as
  // text.
  static kit::Json traceRecord(kit::Json traces) {
    return kit::Json{{"goodsImg", "ftp://img.example/goods.png"},
                     {"express_name", "顺丰"},
                     {"logistics_sn", 998877},
                     {"traces", std::move(traces)}};
  }

  static kit::Json event(const std::string& station, const std::string& time) {
    return kit::Json{{"AcceptStation", station}, {"AcceptTime", time}};
  }
};

TEST_F(ShippingViewControllerTest, ReplyShapes) {
  const kit::Json threeEvents = kit::Json::array({event("已签收", "10:00"), event("派送中", "08:00"), event("已揽收", "昨天")});
  // `filled` and `rows` are separate because a record with an empty list of events still shows its
  // carrier and waybill, over no rows.
  struct Case {
    const char* what;
    TestServer::Reply answer;
    bool filled;
    std::size_t rows;
    const char* message;
  };
  // The refusal carries a text of its own, yet its expected message is empty; only the failed
  // exchange expects one.
  const Case cases[] = {
      {"a record", {200, "application/json", done(kit::Json::array({traceRecord(threeEvents)})).dump(), 0}, true, 3, ""},
      {"no events", {200, "application/json", done(kit::Json::array({traceRecord(kit::Json::array())})).dump(), 0}, true, 0, ""},
      {"an empty list", {200, "application/json", done(kit::Json::array()).dump(), 0}, false, 0, ""},
      {"an object", {200, "application/json", done(traceRecord(threeEvents)).dump(), 0}, false, 0, ""},
      {"a number", {200, "application/json", done(5).dump(), 0}, false, 0, ""},
      {"no traces", {200, "application/json", done(kit::Json::array({kit::Json{{"express_name", "顺丰"}}})).dump(), 0}, false, 0, ""},
      {"traces of the wrong shape", {200, "application/json", done(kit::Json::array({traceRecord("x")})).dump(), 0}, false, 0, ""},
      {"a refusal", {200, "application/json", refused("暂无物流").dump(), 0}, false, 0, ""},
      {"a failed exchange", brokenReply(), false, 0, "网络出错了"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this the requests of earlier cases would still be counted, and the check for exactly
    // one would fail from the second case on.
    server_.clearRequests();
    reply("GET", kTracePath, c.answer);
    auto screen = openTrace();
    auto sent = requestsTo(kTracePath);
    // Stops here on any other count, as the next line reads the first request.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].queryValue("order_id"), std::optional<std::string>("42"));
    EXPECT_EQ(screen->title(), "物流状态");
    EXPECT_EQ(screen->orderStatusContentLabel()->text(), "待收货");
    // With nothing to show, the carrier label keeps its prefix but the waybill label is wholly
    // empty.
    EXPECT_EQ(screen->shipingCompanyLabel()->text(), c.filled ? "承运物流：顺丰" : "承运物流：");
    EXPECT_EQ(screen->ShippingNoLabel()->text(), c.filled ? "运单编号：998877" : "");
    EXPECT_EQ(screen->shippingTableView()->numberOfRowsInSection(0), static_cast<long>(c.rows));
    EXPECT_TRUE(driver_.isShown("物流跟踪"));
    EXPECT_EQ(lastMessage(), c.message);
    EXPECT_FALSE(driver_.progressText());
    driver_.advance(5);
  }
}

TEST_F(ShippingViewControllerTest, TheNewestEventIsGreenWithTheLargerMarker) {
  reply("GET", kTracePath,
        done(kit::Json::array({traceRecord(kit::Json::array(
            {event("已签收", "10:00"), event("派送中", "08:00"), event("已揽收", "昨天")}))})));
  auto screen = openTrace();
  auto table = screen->shippingTableView();
  struct Row {
    const char* station;
    const char* time;
    kit::Color color;
    const char* image;
    // The side of the square marker, which also decides where the row's text begins.
    double marker;
  };
  const Row rows[] = {{"已签收", "10:00", ShippingTableViewCell::kNewestColor, "wl-d", 20},
                      {"派送中", "08:00", ShippingTableViewCell::kEarlierColor, "wl-d2", 10},
                      {"已揽收", "昨天", ShippingTableViewCell::kEarlierColor, "wl-d2", 10}};
  for (long i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    // Each row is brought to the top before its cell is asked for, so the test does not rely on
    // all three rows fitting on the screen together.
    table->scrollToRowAtIndexPath(kit::IndexPath{0, i}, kit::TableViewScrollPosition::Top, false);
    driver_.pump();
    auto cell = std::dynamic_pointer_cast<ShippingTableViewCell>(table->cellForRowAtIndexPath(kit::IndexPath{0, i}));
    // The cast gives null for a missing cell as well as for one of another class.
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->statusLabel()->text(), rows[i].station);
    EXPECT_EQ(cell->dateLabel()->text(), rows[i].time);
    EXPECT_EQ(cell->statusLabel()->textColor(), rows[i].color);
    EXPECT_EQ(cell->dateLabel()->textColor(), rows[i].color);
    ASSERT_NE(cell->statusImageView()->image(), nullptr);
    EXPECT_EQ(cell->statusImageView()->image()->name(), rows[i].image);
    EXPECT_EQ(cell->statusImageView()->frame().size, (kit::Size{rows[i].marker, rows[i].marker}));
    // The text follows the marker: 20 + 20 + 10 = 50 for the newest event, 20 + 10 + 10 = 40 for
    // the earlier ones.
    EXPECT_EQ(cell->statusLabel()->frame().x(), 20 + rows[i].marker + 10);
  }
  EXPECT_EQ(table->rectForRowAtIndexPath(kit::IndexPath{0, 1}).height(), 120);
}

}  // namespace
}  // namespace lz::test
