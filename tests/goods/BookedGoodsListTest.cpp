// The booked goods list (choosing and deleting booked lines, telling the confirmation once it
// is left), the courier picker on its own, the goods records, and the views whose look
// follows the screen's height.
#include "GoodsScreenTest.h"
#include "goods/BookingShopListTableViewCell.h"
#include "goods/BookingShopListViewController.h"
#include "goods/OrderAddressView.h"
#include "goods/SelectShippingViewController.h"
#include "goods/SelectSizeView.h"
#include "goods/TipsView.h"
#include "goods/records/BookingOrderModel.h"
#include "goods/records/GoodsModel.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TableView.h"

#include <string>
#include <vector>

namespace lz::test {
namespace {

// Drives the booked goods list through taps on its real rows and buttons, against a scripted
// server. The fixture fills the list with three booked lines, sets its delegate and opens it;
// tests then choose rows and read back the labels, the chosen text, the form that was sent and the
// messages shown. Two small listeners record what the list and the courier picker tell their
// delegates. The remaining tests need no list: they map records straight from JSON, and build
// views after changing the shared screen size, which has to be reset afterwards.
class BookingListener : public BookingShopListViewControllerDelegate {
 public:
  void deleteBooking() override { ++told; }
  // A count rather than a flag, so that being told twice would show.
  int told = 0;
};

// Stands in for a delegate that may decline the choice: takes_ is what it answers when asked, and
// chosen keeps its own copies of the templates, in the order they arrived.
class CourierListener : public SelectShippingViewControllerDelegate {
 public:
  explicit CourierListener(bool takes) : takes_(takes) {}
  void selectedShipping(const kit::Json& shipping) override { chosen.push_back(shipping); }
  bool respondsToSelectedShipping() const override { return takes_; }
  std::vector<kit::Json> chosen;

 private:
  bool takes_;
};

class BookedGoodsListTest : public GoodsScreenTest {
 protected:
  // The arguments that matter below are the order id, the goods id, the name, the price and the
  // number. Prices and numbers come partly as text and partly as numbers, so the rows also show
  // that both forms are read.
  static std::vector<BookingOrderModel> bookedLines() {
    return kit::mapList<BookingOrderModel>(kit::Json::array({quoteLine(31, 12, "预订面膜", "25", 3),
                                                             quoteLine(32, 40, "预订精华", 99.5, "1"),
                                                             quoteLine(33, 41, "预订乳液", "8", 2)}))
        .value();
  }
  std::shared_ptr<BookingShopListViewController> openList(const std::shared_ptr<BookingListener>& listener) {
    auto list = std::make_shared<BookingShopListViewController>();
    list->setGoodsArray(bookedLines());
    list->setDelegate(listener);
    return open(list);
  }
  // Null when the table gives no cell for the row or one of another type. Ask for the row again
  // after a change instead of keeping an earlier cell.
  std::shared_ptr<BookingShopListTableViewCell> row(BookingShopListViewController& list, long index) {
    driver_.pump();
    return std::dynamic_pointer_cast<BookingShopListTableViewCell>(
        list.goodsTableView()->cellForRowAtIndexPath(kit::IndexPath::forRow(index, 0)));
  }
  void choose(BookingShopListViewController& list, long index) {
    auto shown = row(list, index);
    // A failed assertion here leaves this helper alone; the calling test records the failure and
    // carries on.
    ASSERT_TRUE(shown);
    driver_.tap(shown->selectButton());
  }
};

TEST_F(BookedGoodsListTest, TheRowsShowTheBookedLinesUnchosen) {
  auto listener = std::make_shared<BookingListener>();
  auto list = openList(listener);
  EXPECT_EQ(list->title(), "产品清单");
  auto first = row(*list, 0);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->titleLabel()->text(), "预订单");
  EXPECT_EQ(first->goodsNameLabel()->text(), "预订面膜");
  EXPECT_EQ(first->goodsReserveLabel()->text(), "数量：3");
  EXPECT_EQ(first->goodsPriceLabel()->text(), "￥25");
  EXPECT_EQ(row(*list, 1)->goodsPriceLabel()->text(), "￥99.5");
  // The tag goes with the row, not the record: row 2 holds order 33 and goods 41. That 12 is also
  // the goods id of the first line is a coincidence.
  EXPECT_EQ(row(*list, 2)->selectButton()->tag(), 12);
  EXPECT_FALSE(first->selectButton()->isSelected());
  EXPECT_TRUE(driver_.isShown("删除"));
}

TEST_F(BookedGoodsListTest, ChosenLinesAreDeletedInTheOrderTheyWereChosen) {
  auto listener = std::make_shared<BookingListener>();
  auto list = openList(listener);
  driver_.tap("删除");
  EXPECT_EQ(lastMessage(), "请选择商品后删除");
  // Choosing is a toggle, so the second tap undoes the first and the delete after it has nothing
  // to send.
  choose(*list, 0);
  choose(*list, 0);
  EXPECT_FALSE(row(*list, 0)->selectButton()->isSelected()) << "chosen twice is not chosen";
  driver_.tap("删除");
  EXPECT_TRUE(requestsTo("delBookOrder").empty());

  // The text joins goods id and number with a dash, in the order of choosing. The third line gives
  // "41-2"; adding the first appends "12-3" after it, although its row stands higher.
  choose(*list, 2);
  EXPECT_EQ(list->goodsText(), "41-2") << "one line, no comma";
  choose(*list, 0);
  EXPECT_EQ(list->goodsText(), "41-2,12-3");

  struct Case {
    const char* name;
    TestServer::Reply answer;
    const char* message;
  };
  // A refusal arrives with status 200 and shows the server's own words, while a 500 shows the
  // general network message. Neither may touch the lines or the choice, since the successful
  // delete below relies on both still being there.
  const Case cases[] = {
      {"refused", {200, "application/json", refused("不能删除").dump(), 0}, "不能删除"},
      {"failed", {500, "application/json", "{}", 0}, "网络出错了"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    reply("POST", "delBookOrder", c.answer);
    EXPECT_EQ(progressWhile([&] { driver_.tap("删除"); }), "删除中...");
    EXPECT_EQ(lastMessage(), c.message);
    EXPECT_EQ(list->goodsArray().size(), 3u);
    EXPECT_EQ(list->selectArray().size(), 2u) << "the choice stays";
    driver_.advance(3);
  }
  reply("POST", "delBookOrder", done(nullptr));
  driver_.tap("删除");
  settle();
  auto sent = requestsTo("delBookOrder");
  // Two failed tries and the one that succeeded; the taps with nothing chosen added none. Being
  // fatal, the check also guards the back() below.
  ASSERT_EQ(sent.size(), 3u);
  // Both sides are sorted because the order of the form's fields does not matter, but the order
  // within "goods" does.
  EXPECT_EQ(sorted(sent.back().form), sorted({{"token", kToken}, {"goods", "41-2,12-3"}}));
  EXPECT_EQ(lastMessage(), "删除成功");
  ASSERT_EQ(list->goodsArray().size(), 1u);
  // Orders 31 and 33 are gone, so order 32 moves from row 1 to row 0, where a chosen line stood
  // before.
  EXPECT_EQ(list->goodsArray()[0].orderId, "32");
  EXPECT_TRUE(list->selectArray().empty()) << "nothing deleted is sent again";
  EXPECT_FALSE(row(*list, 0)->selectButton()->isSelected()) << "the row that moved up is not chosen";
  driver_.tap("删除");
  EXPECT_EQ(lastMessage(), "请选择商品后删除");

  choose(*list, 0);
  driver_.tap("删除");
  settle();
  // The number of this line was given as the text "1" and is sent in the same form as the others.
  EXPECT_EQ(requestsTo("delBookOrder").back().formValue("goods"), "40-1");
  EXPECT_EQ(list->goodsTableView()->numberOfRowsInSection(0), 0);
  EXPECT_TRUE(driver_.isShown("删除")) << "an empty list keeps its button";
  // Deleting does not tell the delegate, even when the list ends up empty; leaving does.
  EXPECT_EQ(listener->told, 0);
}

TEST_F(BookedGoodsListTest, ASecondDeleteWhileTheFirstRunsSendsNothing) {
  auto listener = std::make_shared<BookingListener>();
  auto list = openList(listener);
  choose(*list, 1);
  // The reply must be held before the taps, so that the second one falls while the first request
  // is still unanswered.
  replyHeld("POST", "delBookOrder", done(nullptr));
  tapTwiceWhileTheReplyIsHeld("delBookOrder", [&] { driver_.tap("删除"); });
  releaseHeldAndSettle();
  EXPECT_EQ(requestsTo("delBookOrder").size(), 1u);
  EXPECT_EQ(list->goodsArray().size(), 2u);
}

TEST_F(BookedGoodsListTest, LeavingTellsTheDelegateOnceWhicheverWay) {
  for (const bool swipe : {false, true}) {
    SCOPED_TRACE(swipe ? "swipe" : "back button");
    auto listener = std::make_shared<BookingListener>();
    auto list = openList(listener);
    EXPECT_TRUE(swipe ? driver_.swipeBack() : driver_.tapBack());
    settle();
    EXPECT_EQ(listener->told, 1);
    EXPECT_EQ(driver_.navigationStack().size(), 1u);
    // Taking the screens down after the list has already left must not tell the delegate a second
    // time.
    driver_.show(nullptr);
    EXPECT_EQ(listener->told, 1);
  }
  auto list = openList(nullptr);
  EXPECT_TRUE(driver_.tapBack()) << "no delegate, it still leaves";
}

TEST_F(BookedGoodsListTest, ThePickerTellsOnlyADelegateThatTakesTheChoice) {
  const kit::Json couriers = kit::Json::array({{{"id", 7}, {"template_name", "顺丰"}}, {{"id", 8}}});
  for (const bool takes : {true, false}) {
    SCOPED_TRACE(takes ? "takes" : "does not take");
    auto listener = std::make_shared<CourierListener>(takes);
    auto picker = std::make_shared<SelectShippingViewController>();
    picker->setShippingArray(couriers);
    picker->setDelegate(listener);
    open(picker);
    auto unnamed = picker->shippingCollectionView()->cellForItemAtIndexPath(kit::IndexPath::forItem(1, 0));
    ASSERT_TRUE(unnamed);
    // The second courier has no template_name, so this tap also covers a choice with nothing to
    // show as its name.
    driver_.tap(unnamed);
    EXPECT_EQ(listener->chosen.size(), takes ? 1u : 0u);
    if (takes) {
      EXPECT_EQ(listener->chosen[0], couriers[1]) << "the whole template, without a name too";
    }
    // The picker closes once its choice is taken, leaving one screen; with a delegate that
    // declines, it stays open on top.
    EXPECT_EQ(driver_.navigationStack().size(), takes ? 1u : 2u);
    driver_.show(nullptr);
  }
}

TEST_F(BookedGoodsListTest, TheGoodsRecordsMapTheirKeys) {
  auto booked = kit::mapObject<BookingOrderModel>(kit::Json{{"id", 31}, {"goods_id", "12"}, {"name", "面膜"},
                                                            {"goods_img", "http://img/1.png"}, {"user_price", 25.5},
                                                            {"number", 3}, {"order_total_price", "76.5"},
                                                            {"isSelected", true}});
  ASSERT_TRUE(booked);
  EXPECT_EQ(booked->orderId, "31");
  EXPECT_EQ(booked->goodsId, "12");
  EXPECT_EQ(booked->pic, "http://img/1.png");
  // This record keeps the price as text, so the number 25.5 becomes "25.5"; the goods record below
  // goes the other way and reads the text "88.5" as a number.
  EXPECT_EQ(booked->price, "25.5");
  EXPECT_EQ(booked->number, 3);
  EXPECT_EQ(booked->orderTotalPrice, "76.5");
  EXPECT_FALSE(booked->isSelected) << "never read from a reply";

  auto goods = kit::mapObject<GoodsModel>(kit::Json{{"id", 41}, {"name", "面霜"}, {"goods_img", "u"}, {"user_price", "88.5"},
                                                    {"sid", 2}, {"sku", "s"}, {"skuattr", "a"}, {"tid", 3},
                                                    {"total", 9}, {"norms", "n"}});
  ASSERT_TRUE(goods);
  EXPECT_EQ(goods->goodsId, "41");
  EXPECT_EQ(goods->pic, "u");
  EXPECT_DOUBLE_EQ(goods->price, 88.5);
  // Joining the fields checks six at once: "2", "s", "a", "3", "9" and "n", with the numeric sid,
  // tid and total turned into text.
  EXPECT_EQ(goods->sId + goods->sku + goods->skuattr + goods->tId + goods->total + goods->norms, "2sa39n");
}

TEST_F(BookedGoodsListTest, TheLookFollowsTheScreensHeight) {
  struct Case {
    kit::Size screen;
    double nameSize, detailSize, panel, picture, tipsButton;
  };
  // The two taller screens share one look, so the change falls somewhere above 568 and no higher
  // than 667.
  const Case cases[] = {{{320, 568}, 14, 12, 350, 80, 80}, {{375, 667}, 16, 14, 500, 120, 120},
                        {{414, 736}, 16, 14, 500, 120, 120}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.screen.height);
    // The size has to be set before the views are created, as they are built for the screen of
    // that moment.
    kit::Screen::mainScreen().setSize(c.screen);
    auto address = OrderAddressView::create();
    EXPECT_EQ(address->addressNameLabel()->font().pointSize(), c.nameSize);
    EXPECT_EQ(address->addressDetailLabel()->font().pointSize(), c.detailSize);
    EXPECT_EQ(address->addressPhoneLabel()->font().pointSize(), 16);
    EXPECT_TRUE(address->addressNameLabel()->text().empty());
    auto sheet = SelectSizeView::create(kit::Rect(0, 0, c.screen.width, c.screen.height - 64));
    sheet->layoutIfNeeded();
    EXPECT_EQ(sheet->selectView()->frame().height(), c.panel);
    EXPECT_EQ(sheet->goodsImageView()->frame().height(), c.picture);
    // The picture's centre lies 20 below the panel's top edge, so it sticks out above it: by 20
    // when it is 80 high, by 40 when it is 120.
    EXPECT_EQ(sheet->goodsImageView()->center().y, sheet->selectView()->frame().y() + 20);
    auto notice = TipsView::create(kit::Rect(0, 0, c.screen.width, c.screen.height));
    notice->layoutIfNeeded();
    EXPECT_EQ(notice->backButton()->frame().width(), c.tipsButton);
  }
  // The main screen is shared by the whole process, so without this the last size would carry over
  // into later tests.
  kit::Screen::mainScreen().reset();
}

}  // namespace
}  // namespace lz::test
