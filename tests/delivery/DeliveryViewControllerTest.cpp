// Shipping with goods codes: codes recorded per goods line by the rules of the line's
// quantity, the server's goods choice, the code text of the shipment, removal by code, and
// the codes saved on the server restored into the caller's order.
#include "DeliveryScreenTest.h"
#include "app/ScanViewController.h"
#include "delivery/DeliveryTableViewCell.h"
#include "delivery/DeliveryViewController.h"

namespace lz::test {
namespace {

// Builds one entry in the form the model keeps in QRArray. All three values are text, so a
// comparison with an entry the screen made checks the stored types as well as the values. The
// defaults are what a plain check answered with a count of 1 leaves behind.
kit::Json codeEntry(const std::string& code, const std::string& num = "1", const std::string& isOld = "0") {
  return kit::Json{{"qrCode", code}, {"num", num}, {"isOld", isOld}};
}

OrderGoodsModel goodsLine(const std::string& goodsId, const std::string& name, const std::string& num,
                          std::vector<kit::Json> codes = {}) {
  OrderGoodsModel line;
  line.goodsId = goodsId;
  line.name = name;
  line.num = num;
  line.QRArray = std::move(codes);
  return line;
}

class DeliveryViewControllerTest : public DeliveryScreenTest {
 protected:
  static constexpr const char* kRestorePath = "getSaveGoodsCode";
  static constexpr const char* kCheckPath = "deliveryScanGoods";
  static constexpr const char* kDeletePath = "delSaveGoodsCode";
  static constexpr const char* kShipPath = "deliveryOrder";

  void SetUp() override {
    DeliveryScreenTest::SetUp();
    watchShipments();
    reply("GET", kRestorePath, done(kit::Json::array()));
  }

  // 面膜 (goods 12) x3, 精华 (13) x4, 乳液 (14) x1.
  static std::shared_ptr<OrderModel> order(std::vector<OrderGoodsModel> lines = {}) {
    auto made = std::make_shared<OrderModel>();
    made->orderId = "42";
    made->orderNo = "LZ2017";
    made->goodsNumber = "8";
    made->items = lines.empty() ? std::vector<OrderGoodsModel>{goodsLine("12", "面膜", "3"), goodsLine("13", "精华", "4"),
                                                               goodsLine("14", "乳液", "1")}
                                : std::move(lines);
    return made;
  }

  // The model goes in before the screen opens, because opening already asks for the saved codes
  // with its order id. The caller keeps its own pointer to the same model and reads the recorded
  // codes from there.
  std::shared_ptr<DeliveryViewController> openShipping(std::shared_ptr<OrderModel> model) {
    auto screen = std::make_shared<DeliveryViewController>();
    screen->setOrderModel(std::move(model));
    return open(screen);
  }

  // A failed ASSERT here leaves only this helper, not the test that called it, so the expectations
  // after the call still run and may fail as well.
  void check(const std::shared_ptr<DeliveryViewController>& screen, const std::string& code) {
    ASSERT_TRUE(driver_.type(screen->QRCodeTextField(), code));
    ASSERT_TRUE(driver_.tap("确认"));
    settle();
  }

  // The arguments are Json rather than strings so that a case can send an id or count as number or
  // as text, or codes that are not a list.
  static kit::Json checked(kit::Json goodsId, kit::Json number, kit::Json codes) {
    return done(kit::Json{{"goods_id", std::move(goodsId)}, {"number", std::move(number)}, {"code", std::move(codes)}});
  }

  // An alert without a message still adds an empty string, so the count and order of the alerts
  // can be compared too. Read this before closeAlerts(), which leaves nothing to list.
  std::vector<std::string> alertMessages() const {
    std::vector<std::string> messages;
    for (const auto& alert : driver_.alerts()) messages.push_back(alert->message().value_or(""));
    return messages;
  }

  // One answer can raise several alerts, as two short lines do on shipping, so this goes on until
  // none is left.
  void closeAlerts() {
    while (driver_.alert()) driver_.pressAlertButton("OK");
  }
};

TEST_F(DeliveryViewControllerTest, ShowsTheOrderAndItsLines) {
  auto screen = openShipping(order({goodsLine("12", "面膜", "3", {codeEntry("A1")})}));
  EXPECT_EQ(screen->title(), "发货");
  EXPECT_TRUE(driver_.isShown("订单号：LZ2017"));
  // The total comes from goodsNumber, not from the lines: the only line here counts 3, yet 8 is
  // shown.
  EXPECT_TRUE(driver_.isShown("总计：8"));
  EXPECT_TRUE(driver_.isShown("面膜"));
  EXPECT_TRUE(driver_.isShown("小计：3个"));
  EXPECT_TRUE(driver_.isShown("A1"));
  EXPECT_TRUE(driver_.isShown("(数量：1)"));
  EXPECT_TRUE(screen->goodsView()->isHidden());
  // Nothing was tapped up to here, so opening the screen is what sent this single request.
  auto restore = requestsTo(kRestorePath);
  ASSERT_EQ(restore.size(), 1u);
  EXPECT_EQ(restore[0].queryValue("order_id"), std::optional<std::string>("42"));
}

// What a line can still take is its quantity minus the sum of the num values it holds, not minus
// the number of its codes. 精华 has 4, so B0 with num 3 leaves room for 1: a count of 5 is refused
// with that remainder in the alert, while two codes of count 1 record B1 and then find the line
// full. A code already held is alerted and passed over, and the next one is still recorded. Goods
// on no line and codes that are no list change nothing and raise no alert.
TEST_F(DeliveryViewControllerTest, RecordingFollowsTheLinesQuantities) {
  struct Case {
    const char* what;
    std::vector<kit::Json> heldBy13;  // what 精华 (x4) holds before
    std::vector<kit::Json> heldBy12;  // what 面膜 (x3) holds before
    kit::Json reply;
    std::vector<std::string> alerts;
    std::vector<std::string> codes13;  // what 精华 holds after
  };
  const Case cases[] = {
      {"two codes", {}, {}, checked(13, 1, {"B1", "B2"}), {}, {"B1", "B2"}},
      {"goods id as text", {}, {}, checked("13", "1", {"B1"}), {}, {"B1"}},
      {"line full", {codeEntry("B0", "4")}, {}, checked(13, 1, {"B1"}), {"精华数量已满"}, {"B0"}},
      {"full stops the rest", {codeEntry("B0", "3")}, {}, checked(13, 1, {"B1", "B2"}), {"精华数量已满"}, {"B0", "B1"}},
      {"count over", {}, {}, checked(13, 5, {"B1"}), {"产品二维码数量有5，目前还有4个产品需要录入"}, {}},
      {"count over what is left", {codeEntry("B0", "3")}, {}, checked(13, "5", {"B1"}),
       {"产品二维码数量有5，目前还有1个产品需要录入"}, {"B0"}},
      {"already recorded", {codeEntry("B1")}, {}, checked(13, 1, {"B1", "B2"}), {"该二维码已录入"}, {"B1", "B2"}},
      {"goods on no line", {}, {}, checked(99, 1, {"Z1"}), {}, {}},
      {"codes of no list", {}, {}, checked(13, 1, "B1"), {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // 精华 is the second line, so its codes are in items[1] and its rows in table section 1.
    auto model = order({goodsLine("12", "面膜", "3", c.heldBy12), goodsLine("13", "精华", "4", c.heldBy13)});
    reply("POST", kCheckPath, c.reply);
    auto screen = openShipping(model);
    check(screen, "typed");
    EXPECT_EQ(alertMessages(), c.alerts);
    closeAlerts();
    std::vector<std::string> held;
    for (const auto& entry : model->items[1].QRArray) {
      held.push_back(kit::value::description(kit::field(entry, "qrCode")));
      // B0 is the entry put there beforehand, with a num of 3 or 4. The others were recorded by
      // the check, or equal such an entry, and have to match in full, with num as the text "1"
      // even where the server sent a number.
      if (held.back() != "B0") {
        EXPECT_EQ(entry, codeEntry(held.back()));
      }
    }
    EXPECT_EQ(held, c.codes13);
    // The field is emptied after each of these answers, including those that recorded nothing.
    EXPECT_EQ(screen->QRCodeTextField()->text(), "");
    EXPECT_EQ(screen->deliveryTableView()->numberOfRowsInSection(1), static_cast<long>(c.codes13.size()));
    auto sent = requestsTo(kCheckPath);
    // The requests of earlier cases are not cleared in this loop, so the last one belongs to this
    // case.
    ASSERT_FALSE(sent.empty());
    // Comparing the whole form also catches a missing or surplus field. The goods id goes along as
    // empty text when no goods were picked.
    EXPECT_EQ(sorted(sent.back().form),
              sorted({{"code", "typed"}, {"goods_id", ""}, {"order_id", "42"}, {"token", kToken}}));
  }
}

TEST_F(DeliveryViewControllerTest, AGoodsChoiceSendsTheCodeAgainForThePickedGoods) {
  auto model = order();
  // The answer depends on the goods id in the form: without one the server asks for a choice, with
  // one it accepts the code. One screen thus goes through both steps with the same handler.
  server_.handle("POST", apiPrefix_ + kCheckPath, [](const TestServer::Request& request) {
    kit::Json body;
    if (request.formValue("goods_id").value_or("").empty()) {
      body = {{"done", false},
              {"error", {{"type", "choose_goods"}, {"message", "请选择产品"}}},
              {"result", kit::Json::array({{{"goods_id", "12"}, {"goods_name", "面膜"}},
                                           {{"goods_id", 13}, {"goods_name", "精华"}}})}};
    } else {
      body = checked(13, "2", {"X1"});
    }
    return TestServer::Reply{200, "application/json", body.dump(), 0};
  });
  auto screen = openShipping(model);
  check(screen, "X1");
  EXPECT_FALSE(screen->goodsView()->isHidden());
  EXPECT_TRUE(driver_.isShown("请选择该二维码对应的产品"));
  EXPECT_EQ(screen->goodsTableView()->numberOfRowsInSection(0), 2);
  // The code has to stay in the field while the choice is open.
  EXPECT_EQ(screen->QRCodeTextField()->text(), "X1");
  EXPECT_FALSE(driver_.alert());

  ASSERT_TRUE(driver_.tap("精华"));
  settle();
  EXPECT_TRUE(screen->goodsView()->isHidden());
  auto sent = requestsTo(kCheckPath);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1].formValue("code"), std::optional<std::string>("X1"));
  EXPECT_EQ(sent[1].formValue("goods_id"), std::optional<std::string>("13"));
  ASSERT_EQ(model->items[1].QRArray.size(), 1u);
  // A code recorded after a choice gets isOld "1", where a plain check leaves "0", and keeps the
  // count of 2 the server sent. The shipment later adds the goods id to codes marked this way.
  EXPECT_EQ(model->items[1].QRArray[0], codeEntry("X1", "2", "1"));
  // The picked id is dropped once the code is recorded. If it stayed, the next code would be sent
  // for the same goods without the server being asked.
  EXPECT_EQ(screen->goodsId(), "");
  EXPECT_EQ(screen->QRCodeTextField()->text(), "");

  // The next check goes without a goods id again; closing the overlay keeps the field.
  check(screen, "X2");
  EXPECT_EQ(requestsTo(kCheckPath).back().formValue("goods_id"), std::optional<std::string>(""));
  ASSERT_TRUE(driver_.tap(screen->cancelButton()));
  EXPECT_TRUE(screen->goodsView()->isHidden());
  EXPECT_EQ(screen->QRCodeTextField()->text(), "X2");
}

// A choice whose result is an object still opens the overlay, only with no rows, so cancelling is
// the way out. A refusal of any other type is alerted and leaves the overlay alone.
TEST_F(DeliveryViewControllerTest, ChoicesThatAreNoListAndOtherRefusals) {
  auto screen = openShipping(order());
  reply("POST", kCheckPath,
        kit::Json{{"done", false}, {"error", {{"type", "choose_goods"}, {"message", "请选择"}}}, {"result", kit::Json::object({{"a", 1}})}});
  check(screen, "X1");
  EXPECT_FALSE(screen->goodsView()->isHidden());
  EXPECT_EQ(screen->goodsTableView()->numberOfRowsInSection(0), 0);
  ASSERT_TRUE(driver_.tap(screen->cancelButton()));

  reply("POST", kCheckPath, refused("二维码无效"));
  // Nothing is typed again here: cancelling kept X1 in the field, and the refusal keeps it too.
  ASSERT_TRUE(driver_.tap("确认"));
  settle();
  EXPECT_EQ(shownAlert(), std::make_pair(std::string(), std::string("二维码无效")));
  closeAlerts();
  EXPECT_EQ(screen->QRCodeTextField()->text(), "X1");

  reply("POST", kCheckPath, brokenReply());
  ASSERT_TRUE(driver_.tap("确认"));
  settle();
  EXPECT_EQ(lastMessage(), "网络出错了");
}

// Each code is followed by a comma, and a code whose isOld is not "0" gets "-" and its line's
// goods id first. So A1 gives "A1,", B2 on goods 12 gives "B2-12,", and D1 with isOld "2" gives
// "D1-15,". C1 appears once although its num is 2, which fills its line.
TEST_F(DeliveryViewControllerTest, TheShipmentCarriesTheCodesOnce) {
  auto model = order({goodsLine("12", "面膜", "2", {codeEntry("A1"), codeEntry("B2", "1", "1")}),
                      goodsLine("13", "精华", "2", {codeEntry("C1", "2", "0")}),
                      goodsLine("15", "眼霜", "1", {codeEntry("D1", "1", "2")})});
  reply("POST", kShipPath, done());
  auto screen = openShipping(model);
  ASSERT_TRUE(driver_.type(screen->barCodeTextField(), " SF1 "));
  // Opening the screen has already sent a request, so the wait below needs the count from before
  // the tap.
  const std::size_t before = server_.requestCount();
  // With the answer held back, the second tap falls while the first shipment is still under way,
  // and it must not send another.
  server_.hold();
  ASSERT_TRUE(driver_.tap("确定发货"));
  ASSERT_TRUE(driver_.tap("确定发货"));
  ASSERT_TRUE(server_.waitForRequests(before + 1));
  EXPECT_FALSE(driver_.progressText());
  server_.releaseAll();
  settle();
  auto sent = requestsTo(kShipPath);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sorted(sent[0].form), sorted({{"code", "A1,B2-12,C1,D1-15,"},
                                          {"logistics_sn", " SF1 "},
                                          {"order_id", "42"},
                                          {"token", kToken}}));
  EXPECT_FALSE(driver_.alert());
  EXPECT_EQ(lastMessage(), "发货成功");
  EXPECT_EQ(*shipmentObjects_, std::vector<std::string>{"1"});
  // Two screens were still on the stack when the shipment was announced and one is left at the
  // end, so the announcement comes before the screen closes.
  EXPECT_EQ(stackWhenPosted_, 2u);
  EXPECT_EQ(driver_.navigationStack().size(), 1u);
}

// 面膜 holds 1 of 2 and 乳液 0 of 1, so both are alerted and add nothing to the code text, not even
// the A1 that was recorded. Only "C1," is sent.
TEST_F(DeliveryViewControllerTest, AShortLineIsAlertedAndTheOthersAreSentAllTheSame) {
  auto model = order({goodsLine("12", "面膜", "2", {codeEntry("A1")}), goodsLine("13", "精华", "1", {codeEntry("C1")}),
                      goodsLine("14", "乳液", "1")});
  reply("POST", kShipPath, refused("数量不符"));
  auto screen = openShipping(model);
  ASSERT_TRUE(driver_.type(screen->barCodeTextField(), "SF1"));
  ASSERT_TRUE(driver_.tap("确定发货"));
  settle();
  auto sent = requestsTo(kShipPath);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].formValue("code"), std::optional<std::string>("C1,"));
  EXPECT_EQ(alertMessages(), (std::vector<std::string>{"产品：面膜数量不足", "产品：乳液数量不足"}));
  closeAlerts();
  EXPECT_EQ(lastMessage(), "数量不符");
  EXPECT_EQ(driver_.topScreen(), screen);
}

TEST_F(DeliveryViewControllerTest, ABlankWaybillOrARefusalSendsOrChangesNothing) {
  auto screen = openShipping(order());
  ASSERT_TRUE(driver_.tap("确定发货"));
  EXPECT_EQ(shownAlert(), std::make_pair(std::string(), std::string("请输入快递单号")));
  closeAlerts();
  EXPECT_TRUE(requestsTo(kShipPath).empty());

  reply("POST", kShipPath, refused("运单号有误"));
  ASSERT_TRUE(driver_.type(screen->barCodeTextField(), "SF1"));
  ASSERT_TRUE(driver_.tap("确定发货"));
  settle();
  // No line of the default order holds a code, so each raises a shortage alert on top of the
  // refusal.
  closeAlerts();
  EXPECT_EQ(lastMessage(), "运单号有误");
  EXPECT_EQ(driver_.topScreen(), screen);
  EXPECT_TRUE(shipmentObjects_->empty());
}

TEST_F(DeliveryViewControllerTest, DeletingRemovesTheCodeFromEveryLineThatHoldsIt) {
  auto model = order({goodsLine("12", "面膜", "3", {codeEntry("A1"), codeEntry("S1")}),
                      goodsLine("13", "精华", "4", {codeEntry("S1")})});
  reply("POST", kDeletePath, done());
  auto screen = openShipping(model);
  // Section 0 is 面膜 and row 1 its second code, S1.
  auto cell = std::dynamic_pointer_cast<DeliveryTableViewCell>(
      screen->deliveryTableView()->cellForRowAtIndexPath(kit::IndexPath{0, 1}));
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->orderNoLabel()->text(), "S1");
  const auto text = progressWhile([&] { ASSERT_TRUE(driver_.tap(cell->deleteButton())); });
  EXPECT_EQ(text, std::optional<std::string>("删除中..."));
  auto sent = requestsTo(kDeletePath);
  // Both lines hold S1 and the same request goes out for each of them, so one tap sends two.
  ASSERT_EQ(sent.size(), 2u);
  for (const auto& request : sent) {
    EXPECT_EQ(sorted(request.form), sorted({{"order_id", "42"}, {"code", "S1"}}));
  }
  EXPECT_EQ(model->items[0].QRArray, std::vector<kit::Json>{codeEntry("A1")});
  EXPECT_TRUE(model->items[1].QRArray.empty());
  EXPECT_FALSE(driver_.isShown("S1"));

  reply("POST", kDeletePath, refused("已发货"));
  // The cell is fetched again because the earlier one stood for the removed S1. Row 0 is A1, which
  // must survive the refusal.
  cell = std::dynamic_pointer_cast<DeliveryTableViewCell>(
      screen->deliveryTableView()->cellForRowAtIndexPath(kit::IndexPath{0, 0}));
  ASSERT_TRUE(driver_.tap(cell->deleteButton()));
  settle();
  EXPECT_EQ(lastMessage(), "已发货");
  EXPECT_EQ(model->items[0].QRArray.size(), 1u);
}

// Saved codes pass the same quantity rule. 面膜 takes 3: R1 counts 2, R4 fills the last place, and
// R5 raises the one alert. Goods ids match as text or number.
TEST_F(DeliveryViewControllerTest, SavedCodesAreRestoredIntoTheCallersOrder) {
  reply("GET", kRestorePath,
        done(kit::Json::array({{{"goods_id", "12"}, {"number", 2}, {"code", {"R1"}}, {"is_old", 1}},
                               {{"goods_id", 13}, {"number", 1}, {"code", {"R2", "R3"}}, {"is_old", "0"}},
                               {{"goods_id", 12}, {"number", 1}, {"code", {"R4", "R5"}}, {"is_old", 0}}})));
  auto model = order();
  auto screen = openShipping(model);
  // The old code keeps its count as the number 2 while isOld becomes text. R4 is stored like a
  // newly checked code, with both as text.
  EXPECT_EQ(model->items[0].QRArray, (std::vector<kit::Json>{{{"qrCode", "R1"}, {"num", 2}, {"isOld", "1"}},
                                                             codeEntry("R4")}));
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"面膜数量已满"});
  EXPECT_EQ(model->items[1].QRArray, (std::vector<kit::Json>{codeEntry("R2"), codeEntry("R3")}));
  EXPECT_TRUE(driver_.isShown("R3"));

  for (auto answer : {TestServer::Reply{200, "application/json", refused("订单不存在").dump(), 0}, brokenReply()}) {
    closeAlerts();
    driver_.advance(5);
    reply("GET", kRestorePath, answer);
    openShipping(order());
    // The status tells the two rounds apart, which works only while brokenReply() carries a status
    // other than 200.
    EXPECT_EQ(lastMessage(), answer.status == 200 ? "订单不存在" : "网络出错了");
  }
}

TEST_F(DeliveryViewControllerTest, ScansFillTheirFields) {
  auto screen = openShipping(order());
  ASSERT_TRUE(driver_.tap(screen->scanButton()));
  auto scanner = driver_.topScreenAs<ScanViewController>();
  ASSERT_NE(scanner, nullptr);
  // One scanner class serves both buttons, and the tag decides which field its result fills.
  EXPECT_EQ(scanner->tag(), std::optional<std::string>("1"));
  scanner->readerScanResult("SF777");
  driver_.pump();
  EXPECT_EQ(screen->barCodeTextField()->text(), "SF777");

  ASSERT_TRUE(driver_.tap(screen->scanQRButton()));
  scanner = driver_.topScreenAs<ScanViewController>();
  ASSERT_NE(scanner, nullptr);
  EXPECT_EQ(scanner->tag(), std::optional<std::string>("2"));
  scanner->readerScanResult("https://lz.example/q/ABC123");
  driver_.pump();
  // Only the part after the last slash of a scanned address is kept as the code.
  EXPECT_EQ(screen->qrCode(), "ABC123");
  EXPECT_EQ(screen->QRCodeTextField()->text(), "ABC123");
  EXPECT_EQ(screen->barCodeTextField()->text(), "SF777");
  // A scan just fills the field; the code is not checked until "确认" is tapped.
  EXPECT_TRUE(requestsTo(kCheckPath).empty());
}

}  // namespace
}  // namespace lz::test
