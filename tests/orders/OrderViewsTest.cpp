// The order card of a grid, the return-goods form and the return record cell: views that
// no screen shows yet, tested as an owner would use them.
#include "OrderScreenTest.h"
#include "orders/OrderCell.h"
#include "orders/ReturnGoodsView.h"
#include "orders/ReturnSelectCollectionViewCell.h"

#include <cstdlib>
#include <ctime>

namespace lz::test {
namespace {

// Sets the phone's zone (TZ) for one test and puts the old one back.
class OrderViewsScopedZone {
 public:
  // Overwrites TZ for the whole process, so tests that rely on the zone cannot share the process
  // in parallel. tzset() then makes the C library read the new value.
  explicit OrderViewsScopedZone(const char* zone) {
    // The old value is copied into a string because the pointer from getenv may stop being valid
    // once setenv runs.
    if (const char* old = std::getenv("TZ")) old_ = old;
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  // A variable that was not set before has to be removed again; setting it to an empty text would
  // not be the same state.
  ~OrderViewsScopedZone() {
    if (old_) {
      ::setenv("TZ", old_->c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }

 private:
  // Without a value when TZ was not set at construction, which is how the destructor tells the two
  // cases apart.
  std::optional<std::string> old_;
};

class OrderViewsTest : public OrderScreenTest {
 protected:
  // Maps the fixture order "88" with the given status and number of goods lines. If the mapping
  // fails the test gets a default model, so it fails on its expectations instead of reading an
  // empty result.
  static OrderModel cardOrder(kit::Json status, int lines) {
    auto mapped = kit::mapObject<OrderModel>(order("88", std::move(status), lines));
    return mapped ? *mapped : OrderModel();
  }

  static std::vector<std::string> cardButtons(OrderCell& card) {
    return {buttonShown(card.cell1Button()), buttonShown(card.cell2Button())};
  }

  // Shows `view` on a screen of its own, `height` points high.
  void showAlone(const std::shared_ptr<kit::View>& view, double height) {
    // The driver shows controllers, not bare views, so a plain one carries the view.
    auto holder = std::make_shared<BaseViewController>();
    holder->view()->addSubview(view);
    view->setFrame(kit::Rect(0, 0, 375, height));
    driver_.show(holder);
  }
};

TEST_F(OrderViewsTest, TheCardsButtonsFollowItsOwnStateCodes) {
  struct Case {
    const char* code;
    std::vector<std::string> buttons;
    const char* name;
  };
  const Case cases[] = {
      {"1", {"-", "发货提醒"}, "待发货"},
      {"2", {"查看物流", "确认收货"}, "已发货"},
      {"3", {"查看物流", "删除订单"}, "已完成"},
      {"4", {"-", "提醒审核"}, "待审核"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    // A new card for each code, so buttons set for the case before cannot make this one pass.
    OrderCell card;
    EXPECT_EQ(card.checkStatusAndSetButton(c.code), c.name);
    EXPECT_EQ(cardButtons(card), c.buttons);
  }

  OrderCell card;
  // One card goes through these codes and its buttons stay blank throughout. "04" shows that codes
  // are compared as text: read as a number it would match "4".
  for (const char* other : {"5", "0", "", "04"}) {
    SCOPED_TRACE(other);
    EXPECT_EQ(card.checkStatusAndSetButton(other), "全部");
    EXPECT_EQ(cardButtons(card), (std::vector<std::string>{"", ""})) << "left as they were";
  }
  // From "4" to "2" the first button has to return, since "4" leaves it as "-".
  card.checkStatusAndSetButton("4");
  card.checkStatusAndSetButton("2");
  EXPECT_EQ(cardButtons(card), (std::vector<std::string>{"查看物流", "确认收货"}));
  // An unknown code changes the returned name but not the buttons, so those of "2" remain.
  card.checkStatusAndSetButton("9");
  EXPECT_EQ(cardButtons(card), (std::vector<std::string>{"查看物流", "确认收货"}));
}

TEST_F(OrderViewsTest, TheCardShowsTheOrderAndRebuildsItsGoodsRows) {
  OrderCell card(kit::Rect(0, 0, 375, 600));
  EXPECT_EQ(card.orderNoLabel()->text(), "订单号：20151212000");
  EXPECT_EQ(card.orderStatusLabel()->text(), "代付款");

  // The card is filled twice, as a reused cell would be. If the three rows of the first order
  // stayed, the content view would hold five.
  card.configureForCell(cardOrder(3, 3));
  card.configureForCell(cardOrder(1, 2));
  card.layoutIfNeeded();
  EXPECT_EQ(card.orderNoLabel()->text(), "88");
  EXPECT_EQ(card.orderStatusLabel()->text(), "状态88");
  EXPECT_EQ(card.totalLabel()->text(), "共3件商品  合计：128（含运费￥10）");
  EXPECT_EQ(cardButtons(card), (std::vector<std::string>{"-", "发货提醒"}));
  ASSERT_EQ(card.goodsRows().size(), 2u);
  std::size_t rowsInCard = 0;
  // Counts the row views really in the card, because goodsRows() could be right while old views
  // were still on screen.
  for (const auto& view : card.contentView()->subviews()) rowsInCard += std::dynamic_pointer_cast<OrderGoodsInfoView>(view) != nullptr;
  EXPECT_EQ(rowsInCard, 2u);
  const auto& first = card.goodsRows()[0];
  // The rows stack without gaps: the first starts at the bottom of the line view, the second at
  // the bottom of the first.
  EXPECT_DOUBLE_EQ(first->frame().y(), card.lineView()->frame().maxY());
  EXPECT_DOUBLE_EQ(card.goodsRows()[1]->frame().y(), first->frame().maxY());
  EXPECT_EQ(first->goodsNameLabel()->numberOfLines(), 3);
  EXPECT_EQ(first->countLabel()->text(), "x2");
  EXPECT_DOUBLE_EQ(card.totalLabel()->frame().y(), card.goodsRows()[1]->frame().maxY() + 20);

  // With no goods the total hangs 20 points below the line view instead of below the last row.
  card.configureForCell(cardOrder(2, 0));
  card.layoutIfNeeded();
  EXPECT_TRUE(card.goodsRows().empty());
  EXPECT_DOUBLE_EQ(card.totalLabel()->frame().y(), card.lineView()->frame().maxY() + 20);
}

TEST_F(OrderViewsTest, TheReturnFormOnlyCollects) {
  auto form = ReturnGoodsView::create();
  showAlone(form, 600);
  form->layoutIfNeeded();
  EXPECT_EQ(form->codeTextField()->placeholder(), "退货条码");
  EXPECT_EQ(form->goodsContentTextField()->placeholder(), "出货内容 自动生成，无需输入");
  EXPECT_EQ(form->goodsCountTextField()->placeholder(), "退货数量");
  EXPECT_EQ(form->returnReasonTextView()->placeholder(), "请在此输入退货原因，不多于100字");
  EXPECT_DOUBLE_EQ(form->submitButton()->frame().maxY(), 522);

  // The refused tap must leave the keyboard down; the tap on the count field after it shows that
  // the keyboard can come up here.
  EXPECT_FALSE(driver_.tap(form->goodsContentTextField())) << "the goods content only displays";
  EXPECT_FALSE(driver_.isKeyboardVisible());
  ASSERT_TRUE(driver_.tap(form->goodsCountTextField()));
  EXPECT_TRUE(driver_.isKeyboardVisible());
  EXPECT_EQ(form->goodsCountTextField()->keyboardType(), kit::KeyboardType::NumberPad);
  EXPECT_EQ(form->goodsCountTextField()->keyboardAppearance(), kit::KeyboardAppearance::Dark);
  // The form attaches no action to either button, so whoever shows it has to add its own.
  EXPECT_EQ(form->submitButton()->actionCount(kit::ControlEvent::TouchUpInside), 0u);
  EXPECT_EQ(form->scanButton()->actionCount(kit::ControlEvent::TouchUpInside), 0u);
  EXPECT_TRUE(driver_.type(form->codeTextField(), "R123"));
  EXPECT_EQ(form->codeTextField()->text(), "R123");
}

TEST_F(OrderViewsTest, TheReturnRecordsDateFollowsThePhonesZone) {
  const kit::Json record{{"statustext", "待审核"},
                         {"content", "包装破损"},
                         {"product", {{"name", "面膜"}}},
                         {"ctime", 0}};
  // Second 0 is 08:00 on 1 January in Shanghai but 19:00 on 31 December in New York. 1462032000,
  // given here as text, is 16:00 UTC on 30 April 2016, which is midnight of 1 May in Shanghai.
  const struct {
    const char* zone;
    kit::Json ctime;
    const char* date;
  } cases[] = {{"Asia/Shanghai", 0, "下单时间：1970-01-01"},
               {"America/New_York", 0, "下单时间：1969-12-31"},
               {"Asia/Shanghai", "1462032000", "下单时间：2016-05-01"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zone);
    // Must stand before the cell is configured, because the date text is made there. It is undone
    // at the end of each pass.
    OrderViewsScopedZone zone(c.zone);
    ReturnSelectCollectionViewCell cell(kit::Rect(0, 0, 375, 300));
    kit::Json shown = record;
    shown["ctime"] = c.ctime;
    cell.configureForCell(shown);
    EXPECT_EQ(cell.statusLabel()->text(), "待审核");
    EXPECT_EQ(cell.reasonContentLabel()->text(), "包装破损");
    EXPECT_EQ(cell.codeContentLabel()->text(), "面膜");
    EXPECT_EQ(cell.dateLabel()->text(), c.date);
  }

  ReturnSelectCollectionViewCell cell(kit::Rect(0, 0, 375, 300));
  // A long reason with nothing else in the record: the reason stops at ten lines and the line view
  // keeps its fixed top, so the text cannot push it down.
  cell.configureForCell(kit::Json{{"content", std::string(600, 'x')}});
  cell.layoutIfNeeded();
  EXPECT_EQ(cell.codeContentLabel()->text(), "") << "a record without a product";
  EXPECT_LE(cell.reasonContentLabel()->lineCount(), 10);
  EXPECT_DOUBLE_EQ(cell.lineView()->frame().y(), ReturnSelectCollectionViewCell::kLineTop);
}

}  // namespace
}  // namespace lz::test
