// A new freight template: a courier and then a province must be picked, the weights and
// prices go as typed, "is_default" is always "0", and one save runs at a time.
#include "DeliveryScreenTest.h"
#include "delivery/AddShipModelViewController.h"
#include "delivery/GetShippingConpanyViewController.h"
#include "delivery/GetShippingProvinceViewController.h"

namespace lz::test {
namespace {

class AddShipModelViewControllerTest : public DeliveryScreenTest {
 protected:
  static constexpr const char* kAddPath = "freightTemplate/add";
  static constexpr const char* kCompanyPath = "express";

  void SetUp() override {
    DeliveryScreenTest::SetUp();
    // The three couriers cover an id sent as a number, one sent as text and one that is absent.
    reply("GET", kCompanyPath,
          done(kit::Json::array({{{"id", 3}, {"express_name", "顺丰"}}, {{"id", "4"}, {"express_name", "圆通"}},
                                 {{"express_name", "无编号"}}})));
    replyRegions(regionTree({{1}, {1}}));
  }

  // screen_ must already be open. Tapping a name closes the picker by itself, so the form has to
  // be on top again without a step back.
  void pickCourier(const std::string& name) {
    ASSERT_TRUE(driver_.tap(screen_->expressNameView()));
    settle();
    auto picker = driver_.topScreenAs<GetShippingConpanyViewController>();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->title(), "快递公司");
    ASSERT_TRUE(driver_.tap(name));
    ASSERT_EQ(driver_.topScreen(), screen_);
  }

  // Works like pickCourier, with provinces from the region tree registered in SetUp, named 省0 and
  // 省1.
  void pickProvince(const std::string& name) {
    ASSERT_TRUE(driver_.tap(screen_->provinceNameView()));
    settle();
    auto picker = driver_.topScreenAs<GetShippingProvinceViewController>();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->title(), "省份列表");
    ASSERT_TRUE(driver_.tap(name));
    ASSERT_EQ(driver_.topScreen(), screen_);
  }

  // Each test assigns it before using the pick helpers, which tap its views and compare the top
  // screen with it.
  std::shared_ptr<AddShipModelViewController> screen_;
};

TEST_F(AddShipModelViewControllerTest, ACourierThenAProvinceMustBePicked) {
  struct Case {
    bool courier;
    bool province;
    const char* message;
  };
  // The first two cases expect the same message: the courier is checked first, so a chosen
  // province does not change what is asked for.
  for (const Case& c : {Case{false, false, "请选择快递公司"}, Case{false, true, "请选择快递公司"},
                        Case{true, false, "请选择快递省份"}}) {
    SCOPED_TRACE(c.message);
    screen_ = open<AddShipModelViewController>();
    EXPECT_EQ(screen_->title(), "新增运费模板");
    if (c.courier) pickCourier("顺丰");
    if (c.province) pickProvince("省1");
    ASSERT_TRUE(driver_.tap("保存"));
    EXPECT_EQ(shownAlert(), std::make_pair(std::string("提示"), std::string(c.message)));
    // The alert is dismissed before the next case opens a new form.
    ASSERT_TRUE(driver_.pressAlertButton("OK"));
  }
  EXPECT_TRUE(requestsTo(kAddPath).empty());
}

TEST_F(AddShipModelViewControllerTest, TheTemplateGoesAsTypedOnceAndNeverAsTheDefault) {
  replyHeld("POST", kAddPath, done());
  screen_ = open<AddShipModelViewController>();
  // Picks twice to show that the later choice replaces the earlier one, in the label and in the
  // id: 4 gives way to 3.
  pickCourier("圆通");
  pickCourier("顺丰");
  EXPECT_EQ(screen_->expressNameLabel()->text(), "顺丰");
  // The reply held the number 3, but the form keeps it as text.
  EXPECT_EQ(screen_->expressId(), std::optional<std::string>("3"));
  pickProvince("省1");
  EXPECT_EQ(screen_->provinceNameLabel()->text(), "省1");
  // A leading blank and letters show that weights and prices are neither trimmed nor checked. The
  // two fields left alone are still sent, as empty values.
  ASSERT_TRUE(driver_.type(screen_->firstWeightTextField(), " 1"));
  ASSERT_TRUE(driver_.type(screen_->addWeightPriceTextField(), "abc"));
  screen_->view()->endEditing(true);

  // The second tap comes one second later, with the first reply still held, and must not lead to
  // another request.
  tapTwiceWhileTheReplyIsHeld(
      kAddPath,
      [&] {
        ASSERT_TRUE(driver_.tap("保存"));
        EXPECT_EQ(driver_.progressText(), std::optional<std::string>("保存中..."));
      },
      [&] {
        driver_.advance(1);
        ASSERT_TRUE(driver_.tap("保存"));
      });
  releaseHeldAndSettle();
  auto sent = requestsTo(kAddPath);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sorted(sent[0].form), sorted({{"express_id", "3"},
                                          {"province_id", "101"},
                                          {"first_weight", " 1"},
                                          {"first_weight_price", ""},
                                          {"added_weight", ""},
                                          {"added_weight_price", "abc"},
                                          {"is_default", "0"},
                                          {"token", kToken}}));
  EXPECT_EQ(lastMessage(), "添加成功");
  EXPECT_EQ(driver_.navigationStack().size(), 1u);
}

TEST_F(AddShipModelViewControllerTest, APickWithoutANumericIdSendsZero) {
  reply("POST", kAddPath, refused("模板已存在"));
  screen_ = open<AddShipModelViewController>();
  // This courier has no id, yet the save passes the check, so what counts is that a row was
  // picked. The missing id goes out as "0".
  pickCourier("无编号");
  pickProvince("省0");
  ASSERT_TRUE(driver_.tap("保存"));
  settle();
  auto sent = requestsTo(kAddPath);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].formValue("express_id"), std::optional<std::string>("0"));
  EXPECT_EQ(lastMessage(), "模板已存在");
  // A refusal leaves the form open with the server's text shown.
  EXPECT_EQ(driver_.topScreen(), screen_);
}

// Both pickers are run through replies that are refused, malformed or broken. They differ on a
// refusal that still carries a list: couriers show its row along with the message, provinces show
// the message and no rows. A broken reply gives an empty list and no message in either.
TEST_F(AddShipModelViewControllerTest, PickerLoads) {
  struct Case {
    const char* what;
    const char* path;
    TestServer::Reply answer;
    bool courier;
    long rows;
    const char* message;
  };
  // The entry has both "express_name" and "name", so one list can stand in for couriers and for
  // provinces.
  const auto list = done(kit::Json::array({{{"id", 3}, {"express_name", "顺丰"}, {"name", "省"}}}));
  const Case cases[] = {
      {"couriers refused with a list", kCompanyPath,
       {200, "application/json", kit::Json{{"done", false}, {"error", {{"message", "稍后"}}}, {"result", list["result"]}}.dump(), 0},
       true, 1, "稍后"},
      {"couriers of no list", kCompanyPath, {200, "application/json", done(kit::Json::object({{"id", 1}})).dump(), 0}, true, 0, ""},
      {"couriers failed", kCompanyPath, brokenReply(), true, 0, ""},
      {"provinces refused", kRegionPath,
       {200, "application/json", kit::Json{{"done", false}, {"error", {{"message", "维护中"}}}, {"result", list["result"]}}.dump(), 0},
       false, 0, "维护中"},
      {"provinces failed", kRegionPath, brokenReply(), false, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Replaces the answer SetUp registered for this path; the other path keeps its own.
    reply("GET", c.path, c.answer);
    screen_ = open<AddShipModelViewController>();
    ASSERT_TRUE(driver_.tap(c.courier ? screen_->expressNameView() : screen_->provinceNameView()));
    settle();
    // Both pickers are reached through this shared type, so one set of checks serves couriers and
    // provinces.
    auto picker = driver_.topScreenAs<OptionPickerViewController>();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->shippingTableView()->numberOfRowsInSection(0), c.rows);
    EXPECT_EQ(lastMessage(), c.message);
    // The progress text must be gone after a failed load too, not just after a good one.
    EXPECT_FALSE(driver_.progressText());
    driver_.advance(5);
  }
}

}  // namespace
}  // namespace lz::test
