// The freight-template list: the default drawn blue, set-default and delete reloading on any
// answer of the server but not after a failed exchange, and the select mode.
#include "DeliveryScreenTest.h"
#include "delivery/AddShipModelViewController.h"
#include "delivery/GetShippingModelCollectionViewCell.h"
#include "delivery/GetShippingModelViewController.h"

namespace lz::test {
namespace {

class TemplateChooser : public GetShippingViewControllerDelegate {
 public:
  void selectedShipping(const kit::Json& shipping) override { chosen.push_back(shipping); }
  std::vector<kit::Json> chosen;
};

class GetShippingModelViewControllerTest : public DeliveryScreenTest {
 protected:
  // The paths for set-default and delete begin with this one, so the reload counts below hold only
  // because requestsTo() does not count those longer paths as list requests.
  static constexpr const char* kListPath = "freightTemplate";

  // A null isDefault leaves the key out altogether, which gives the case of a template without the
  // flag. Weights and prices mix numbers and text on purpose of the labels, which must print both
  // alike.
  static kit::Json freightTemplate(kit::Json id, const std::string& name, kit::Json isDefault = kit::Json()) {
    kit::Json made{{"id", std::move(id)},       {"template_name", name},  {"first_weight", 1},
                   {"first_weight_price", "12.5"}, {"added_weight", "0.5"}, {"added_weight_price", 6}};
    if (!isDefault.is_null()) made["is_default"] = std::move(isDefault);
    return made;
  }

  // The result is null when there is no cell at that place or it is of another class, so check it
  // before reading its labels.
  std::shared_ptr<GetShippingModelCollectionViewCell> cellAt(const std::shared_ptr<GetShippingModelViewController>& list,
                                                             long item) {
    return std::dynamic_pointer_cast<GetShippingModelCollectionViewCell>(
        list->shippingCollectionView()->cellForItemAtIndexPath(kit::IndexPath{0, item}));
  }
};

TEST_F(GetShippingModelViewControllerTest, TemplatesShowTheirValuesAndTheDefaultsAreBlue) {
  // Paired by index with the colours below. The text "1" and the number 2 count as default, so a
  // flag need not be exactly 1; "0", a missing flag and text that is no number do not.
  const kit::Json flags[] = {"1", 2, "0", kit::Json(), "abc"};
  const bool blue[] = {true, true, false, false, false};
  kit::Json templates = kit::Json::array();
  for (std::size_t i = 0; i < std::size(flags); ++i) templates.push_back(freightTemplate(i, "模板" + std::to_string(i), flags[i]));
  reply("GET", kListPath, done(templates));
  auto list = open<GetShippingModelViewController>();
  EXPECT_EQ(list->title(), "运费模板列表");
  ASSERT_EQ(list->shippingCollectionView()->numberOfItemsInSection(0), 5);
  for (std::size_t i = 0; i < std::size(flags); ++i) {
    SCOPED_TRACE(i);
    auto cell = cellAt(list, static_cast<long>(i));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->shippingLabel()->text(), "模板" + std::to_string(i));
    EXPECT_EQ(cell->firstWeightLabel()->text(), "首重 12.5元/1kg");
    EXPECT_EQ(cell->addWeightLabel()->text(), "续重 6元/0.5kg");
    EXPECT_EQ(cell->shippingBackgroundView()->backgroundColor(),
              blue[i] ? GetShippingModelCollectionViewCell::kDefaultColor : kit::Color::whiteColor());
    EXPECT_EQ(cell->shippingLabel()->textColor(), blue[i] ? kit::Color::whiteColor() : kit::Color::blackColor());
    // The default mark is shown on just the cells that are drawn blue.
    EXPECT_EQ(cell->defaultImageView()->isHidden(), !blue[i]);
  }
  EXPECT_EQ(cellAt(list, 0)->frame(), kit::Rect(0, 20, 375, 70));
  // The first cell ends at 20 + 70 = 90, so a top of 100 means a gap of 10 between rows.
  EXPECT_EQ(cellAt(list, 1)->frame().y(), 100);
}

// The reload depends on whether the server answered, not on what it said: a refusal shows its own
// message and still loads the list again, while a broken exchange shows the network message and
// leaves the list as it is.
TEST_F(GetShippingModelViewControllerTest, SetDefaultAndDeleteReloadOnAnyAnswerButNotOnFailure) {
  struct Case {
    const char* button;
    const char* path;
    TestServer::Reply answer;
    const char* progress;
    const char* message;
    bool reloads;
  };
  const Case cases[] = {
      {"设为默认", "freightTemplate/default", {200, "application/json", done().dump(), 0}, "设置中...", "设置成功", true},
      {"删除", "freightTemplate/del", {200, "application/json", done().dump(), 0}, "删除中...", "删除成功", true},
      {"设为默认", "freightTemplate/default", {200, "application/json", refused("不能设置").dump(), 0}, "设置中...", "不能设置", true},
      {"删除", "freightTemplate/del", {200, "application/json", refused("使用中").dump(), 0}, "删除中...", "使用中", true},
      {"删除", "freightTemplate/del", brokenReply(), "删除中...", "网络出错了", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.button) + " " + c.message);
    // The counts below are per case, so the requests of the case before must go first.
    server_.clearRequests();
    // One id is a number and the other text. The second row is tapped, so an id always taken from
    // the first row would show up here.
    reply("GET", kListPath, done(kit::Json::array({freightTemplate(31, "顺丰"), freightTemplate("32", "圆通")})));
    auto list = open<GetShippingModelViewController>();
    reply("POST", c.path, c.answer);
    ASSERT_TRUE(driver_.tap("圆通"));
    // The id is kept as the server sent it, as text here, and is set by the tap, before a button
    // of the alert is pressed.
    ASSERT_EQ(list->shippingId(), kit::Json("32"));
    EXPECT_EQ(driver_.alert()->buttonTitles(), (std::vector<std::string>{"设为默认", "删除", "取消"}));
    const auto text = progressWhile([&] { ASSERT_TRUE(driver_.pressAlertButton(c.button)); });
    EXPECT_EQ(text, std::optional<std::string>(c.progress));
    auto sent = requestsTo(c.path);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sorted(sent[0].form), sorted({{"id", "32"}, {"token", kToken}}));
    EXPECT_EQ(lastMessage(), c.message);
    // Opening the list accounts for one request, so 2 means it was loaded again and 1 that it was
    // not.
    EXPECT_EQ(requestsTo(kListPath).size(), c.reloads ? 2u : 1u);
    driver_.advance(5);
  }
}

TEST_F(GetShippingModelViewControllerTest, CancelSendsNothingAndComingBackDoesNotReload) {
  reply("GET", kListPath, done(kit::Json::array({freightTemplate(31, "顺丰")})));
  auto list = open<GetShippingModelViewController>();
  ASSERT_TRUE(driver_.tap("顺丰"));
  ASSERT_TRUE(driver_.pressAlertButton("取消"));
  settle();
  // The single request is the load on opening; neither the tap on the row nor "取消" adds one.
  EXPECT_EQ(server_.requestCount(), 1u);

  ASSERT_TRUE(driver_.tapRightBarItem());
  ASSERT_NE(driver_.topScreenAs<AddShipModelViewController>(), nullptr);
  ASSERT_TRUE(driver_.tapBack());
  settle();
  EXPECT_EQ(driver_.topScreen(), list);
  // Still the first load only: returning from the add screen does not fetch the list, so a new
  // template would not appear before a pull-down.
  EXPECT_EQ(requestsTo(kListPath).size(), 1u);

  // A pull-down loads again; a refused load keeps the rows and says why.
  reply("GET", kListPath, refused("请稍后"));
  ASSERT_TRUE(driver_.pullDown(list->shippingCollectionView()));
  settle();
  EXPECT_EQ(requestsTo(kListPath).size(), 2u);
  EXPECT_EQ(lastMessage(), "请稍后");
  EXPECT_TRUE(driver_.isShown("顺丰"));
}

TEST_F(GetShippingModelViewControllerTest, SelectModeHandsTheTemplateAndCloses) {
  const kit::Json chosen = freightTemplate(31, "顺丰", "1");
  reply("GET", kListPath, done(kit::Json::array({chosen})));
  auto chooser = std::make_shared<TemplateChooser>();
  auto list = std::make_shared<GetShippingModelViewController>();
  // Mode and delegate are set before the screen opens and the row is tapped. With the mode on, a
  // tap hands the template over instead of raising the alert with set-default and delete.
  list->setIsSelected(true);
  list->setDelegate(chooser);
  open(list);
  ASSERT_TRUE(driver_.tap("顺丰"));
  EXPECT_FALSE(driver_.alert());
  // The delegate gets the whole template as the server sent it, is_default included, and gets it
  // exactly once.
  EXPECT_EQ(chooser->chosen, std::vector<kit::Json>{chosen});
  // One screen left on the stack means the list closed itself after the choice.
  EXPECT_EQ(driver_.navigationStack().size(), 1u);
}

}  // namespace
}  // namespace lz::test
