// The order confirmation: the quote handed over, its blocks and figures, the courier choice and
// the quotes again, the address, the two goods lists and the first order's back.
#include "GoodsScreenTest.h"
#include "delivery/AddressViewController.h"
#include "goods/BookingShopListViewController.h"
#include "goods/OrderShopListViewController.h"
#include "goods/SelectShippingCollectionViewCell.h"
#include "goods/SelectShippingViewController.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/NavigationController.h"

#include <optional>
#include <string>

namespace lz::test {
namespace {

// Drives the confirmation screen against a scripted server and reads back its labels, its stored
// values and the requests it sent. A quote built as JSON goes in through QuoteHandOver or
// openConfirmation; later quotes come from the scripted "confirmOrder" answer, so that answer has
// to be set before the tap or call that asks for it. Freight, strips and courier are then expected
// to follow the latest quote that arrived, while a failed or refused one leaves the screen as it
// was. The request log adds up within a test, so loops that count requests per round clear it
// first.
class ConfirmOrderTest : public GoodsScreenTest {
 protected:
  // One id is a number and the other a string; picking either must give the screen a text id, "7"
  // or "8".
  void replyCouriers() {
    reply("GET", "orderFreightTemplate",
          done(kit::Json::array({{{"id", 7}, {"template_name", "顺丰快递"}}, {{"id", "8"}, {"template_name", "圆通"}}})));
  }
  // Taps the courier row and the picker's row `index`.
  void chooseCourier(long index) {
    // The couriers and the next quote must be scripted before this runs, since the first tap loads
    // the list and the second asks for a quote. The helper returns void because the ASSERT macros
    // leave it with a plain return.
    driver_.tap(driver_.topScreenAs<comfirmOrderViewController>()->shippingView());
    settle();
    auto picker = driver_.topScreenAs<SelectShippingViewController>();
    ASSERT_TRUE(picker);
    auto cell = picker->shippingCollectionView()->cellForItemAtIndexPath(kit::IndexPath::forItem(index, 0));
    ASSERT_TRUE(cell);
    driver_.tap(cell);
    settle();
  }
  // Joins goods amount, freight and amount to pay with single spaces, for example "￥150.00 +￥20.00
  // 170.00". The currency signs and the plus belong to the first two labels; the last one carries
  // a bare number.
  static std::string figures(comfirmOrderViewController& screen) {
    return screen.goodsAmountLabel()->text() + " " + screen.freightLabel()->text() + " " +
           screen.payAmountLabel()->text();
  }
};

// Builds each confirmation twice, with firstOrder off and on, and expects the same values from
// both apart from the flag itself.
TEST_F(ConfirmOrderTest, TheQuoteIsHandedOverOnceForCartAndFirstOrderAlike) {
  struct Case {
    const char* name;
    kit::Json result;
    const char* amount;
    std::optional<std::string> addressId;
    std::size_t bookedLines, ordinaryLines;
  };
  // The amount takes the booked group's fourth argument, 50.05, not its total of 50, and adds the
  // ordinary group's total: 50.05 + 100.1 = 150.15. Numbers and numeric strings are mixed because
  // both must be read alike.
  const kit::Json booked = quoteGroup({quoteLine(31, 12, "预订面膜", "25", 2)}, "50", 2, "50.05");
  const kit::Json ordinary = quoteGroup({quoteLine(21, 11, "面霜", "50", 2), quoteLine(22, 13, "水", 1, 1)}, 100.1, "3", 0);
  // An address counts only with a positive id: 3 and "3" both give "3", while 0, -2 and a quote
  // without an address give none. A group that is an empty object or a plain string counts as one
  // without lines and adds 0.00.
  const Case cases[] = {
      {"both groups", quote(booked, ordinary, homeAddress(3)), "150.15", "3", 1, 2},
      {"no booked lines", quote(emptyGroup(), ordinary, homeAddress("3")), "100.10", "3", 0, 2},
      {"no ordinary lines", quote(booked, emptyGroup(), homeAddress(0)), "50.05", std::nullopt, 1, 0},
      {"groups without lists", quote(kit::Json::object(), "x", homeAddress(-2)), "0.00", std::nullopt, 0, 0},
      {"no default address", quote(booked, ordinary), "150.15", std::nullopt, 1, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool firstOrder : {false, true}) {
      auto screen = QuoteHandOver::confirmation(c.result, "21,22,31", firstOrder);
      EXPECT_EQ(screen->cartIds(), "21,22,31");
      EXPECT_EQ(screen->isFirstOrder(), firstOrder);
      EXPECT_EQ(screen->shippingId(), "");
      EXPECT_EQ(screen->amount(), c.amount);
      EXPECT_EQ(screen->addressId(), c.addressId);
      EXPECT_EQ(screen->bookingArray().size(), c.bookedLines);
      EXPECT_EQ(screen->goodsArray().size(), c.ordinaryLines);
      // The count comes from the group's own figure, not from its number of lines: the single
      // booked line stands for 2 pieces, the two ordinary lines for 2 + 1 = 3. Without lines the
      // text is empty, not "0".
      EXPECT_EQ(screen->bookGoodsDataNum(), c.bookedLines ? "2" : "");
      EXPECT_EQ(screen->goodsDataNum(), c.ordinaryLines ? "3" : "");
      EXPECT_EQ(screen->goodsDataPrice(), c.ordinaryLines ? "100.1" : "") << "as the reply gave it";
      EXPECT_EQ(screen->orderAddressView()->addressNameLabel()->text(), c.addressId ? "王芳" : "");
      EXPECT_EQ(screen->orderAddressView()->addressDetailLabel()->text(), c.addressId ? "浙江省杭州市西湖区文三路 1 号" : "");
    }
    auto shown = openConfirmation(c.result);
    EXPECT_EQ(figures(*shown), "￥" + std::string(c.amount) + " +￥0.00 " + c.amount) << "the amount as pushed";
    driver_.show(nullptr);
  }
}

// Goes through both strips, then each one alone, because a collapsed strip must also pull up what
// lies below it and stop reacting to touches.
TEST_F(ConfirmOrderTest, AStripWithoutLinesTakesNoRoomAndOpensNothing) {
  auto both = openConfirmation(mixedQuote());
  EXPECT_EQ(both->title(), "确认订单");
  EXPECT_EQ(both->orderGoodsView()->countLabel()->text(), "共2件");
  EXPECT_EQ(both->bookingGoodsView()->countLabel()->text(), "共2件");
  EXPECT_EQ(both->orderGoodsView()->frame().height(), comfirmOrderViewController::kStripHeight);
  EXPECT_TRUE(driver_.isShown("普通订单"));
  EXPECT_TRUE(driver_.isShown("预订单"));
  driver_.show(nullptr);

  auto ordinaryOnly = openConfirmation(quote(emptyGroup(), quoteGroup({quoteLine(21, 11, "面霜", 50, 2)}, 100, 2, 0)));
  EXPECT_TRUE(ordinaryOnly->bookingGoodsView()->isHidden());
  EXPECT_EQ(ordinaryOnly->bookingGoodsView()->frame().height(), 0.0);
  EXPECT_EQ(ordinaryOnly->shippingView()->frame().y(), ordinaryOnly->orderGoodsView()->frame().maxY() + 20)
      << "the two gaps around the collapsed strip";
  EXPECT_FALSE(driver_.isShown("预订单"));
  driver_.show(nullptr);

  auto bookedOnly = openConfirmation(quote(quoteGroup({quoteLine(31, 12, "预订面膜", 25, 2)}, 50, 2, 50), emptyGroup()));
  // The two strips vanish in different ways: the booked one is checked as hidden, this one by a
  // zero height together with clipping. Without the clipping its pictures and labels would still
  // be drawn outside the empty frame.
  EXPECT_EQ(bookedOnly->orderGoodsView()->frame().height(), 0.0);
  EXPECT_TRUE(bookedOnly->orderGoodsView()->clipsToBounds()) << "nothing of it shows";
  // A strip of height 0 leaves no area for a finger to land on, so the recogniser is fired
  // directly to reach the handler, which must itself notice that there are no lines.
  bookedOnly->orderGoodsView()->gestureRecognizers().front()->recognize(kit::Point{5, 0}, *bookedOnly->orderGoodsView());
  driver_.pump();
  EXPECT_EQ(driver_.topScreen(), bookedOnly) << "no ordinary lines, nothing to open";
}

TEST_F(ConfirmOrderTest, AStripShowsThePicturesOfItsFirstThreeLinesOnly) {
  // Five lines with a quoted count of "9" keep three numbers apart: pictures shown (3), lines (5)
  // and pieces (9).
  std::vector<kit::Json> five;
  for (int i = 0; i < 5; ++i) five.push_back(quoteLine(40 + i, 50 + i, "货", 1, 1));
  auto screen = openConfirmation(quote(emptyGroup(), quoteGroup(five, 5, "9", 0)));
  EXPECT_EQ(screen->orderGoodsView()->goodsImageViews().size(), 3u);
  EXPECT_EQ(screen->orderGoodsView()->countLabel()->text(), "共9件") << "the count the quote gives, not the lines";
  // Pictures start at 20 and follow each other every 100, so the third sits at 220.
  EXPECT_EQ(screen->orderGoodsView()->goodsImageViews()[2]->frame().x(), 20.0 + 2 * 100);

  // A second quote with one line must replace the pictures, not add to them: three views become
  // one. The answer is scripted first because reloadData asks for the quote.
  reply("GET", "confirmOrder", done(quote(emptyGroup(), quoteGroup({five[0]}, 1, 1, 0))));
  screen->reloadData();
  settle();
  EXPECT_EQ(screen->orderGoodsView()->goodsImageViews().size(), 1u);
  EXPECT_EQ(screen->orderGoodsView()->countLabel()->text(), "共1件");
}

TEST_F(ConfirmOrderTest, ACourierQuotesAgainAndItsFreightAddsToTheAmountInWholeCents) {
  struct Case {
    kit::Json bookedFreight, ordinaryFreight;
    const char* figures;
  };
  // The freights of both groups are added and then put on top of 150.00: 12 + 8 gives 20.00 and
  // 170.00. Doubles would make 0.1 + 0.2 slightly more than 0.3, and hold 1.005 slightly below its
  // written value, which plain formatting turns into 1.00; the expected results are 0.30 and 1.01.
  // Null and text that is no number count as 0.
  const Case cases[] = {
      {12, 8, "￥150.00 +￥20.00 170.00"},
      {"0.1", "0.2", "￥150.00 +￥0.30 150.30"},
      {"1.005", nullptr, "￥150.00 +￥1.01 151.01"},
      {"运费", "2", "￥150.00 +￥2.00 152.00"},
  };
  replyCouriers();
  auto screen = openConfirmation(mixedQuote());
  // The rounds share one screen, so each new freight must replace the last: after 20.00 the second
  // round shows 0.30, not 20.30.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.figures);
    server_.clearRequests();
    kit::Json requote = mixedQuote();
    // "prepay" holds the booked group and "common" the ordinary one; each carries a freight of its
    // own.
    requote["prepay"]["freight_price"] = c.bookedFreight;
    requote["common"]["freight_price"] = c.ordinaryFreight;
    reply("GET", "confirmOrder", done(requote));
    // The progress text is caught while the tap's request runs: one text for loading the couriers
    // here, another for the new quote after the pick.
    EXPECT_EQ(progressWhile([&] { driver_.tap(screen->shippingView()); }), "加载中...");
    auto picker = driver_.topScreenAs<SelectShippingViewController>();
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->title(), "选择物流");
    EXPECT_TRUE(driver_.isShown("顺丰快递"));
    EXPECT_TRUE(driver_.isShown("圆通"));
    auto second = picker->shippingCollectionView()->cellForItemAtIndexPath(kit::IndexPath::forItem(1, 0));
    ASSERT_TRUE(second);
    EXPECT_EQ(progressWhile([&] { driver_.tap(second); }), "更新信息...");
    EXPECT_EQ(driver_.topScreen(), screen) << "the picker closes itself";
    // One pick must cause exactly one quote, for the unchanged cart lines and with the new
    // courier's id.
    auto quoted = requestsTo("confirmOrder");
    ASSERT_EQ(quoted.size(), 1u);
    EXPECT_EQ(quoted[0].queryValue("cart_id"), "21,31");
    EXPECT_EQ(quoted[0].queryValue("freight_template_id"), "8");
    EXPECT_EQ(screen->shippingId(), "8");
    EXPECT_TRUE(driver_.isShown("圆通"));
    EXPECT_EQ(figures(*screen), c.figures);
  }
}

// First settles on courier 7 with a freight of 10.00, then tries courier 8 with answers that bring
// no usable quote. The id, the name and the figures must all stay with courier 7, as they belong
// together.
TEST_F(ConfirmOrderTest, ACourierCountsOnlyOnceAQuoteWithItCameBack) {
  replyCouriers();
  kit::Json requote = mixedQuote();
  requote["common"]["freight_price"] = 10;
  reply("GET", "confirmOrder", done(requote));
  auto screen = openConfirmation(mixedQuote());
  chooseCourier(0);
  EXPECT_EQ(screen->shippingId(), "7");
  EXPECT_EQ(figures(*screen), "￥150.00 +￥10.00 160.00");

  struct Case {
    const char* name;
    TestServer::Reply answer;
    const char* message;
  };
  // The middle answer says done but has an empty list where the quote should be; it is turned down
  // like the others, only with an empty message. A refusal shows the server's own text, a 500 a
  // fixed one.
  const Case cases[] = {
      {"refused", {200, "application/json", refused("运费模板不可用").dump(), 0}, "运费模板不可用"},
      {"done without a quote", {200, "application/json", R"({"done":true,"result":[]})", 0}, ""},
      {"failed", {500, "application/json", "{}", 0}, "网络出错了"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    reply("GET", "confirmOrder", c.answer);
    chooseCourier(1);
    EXPECT_EQ(lastMessage(), c.message);
    EXPECT_EQ(screen->shippingId(), "7") << "the freight paid is the one shown";
    EXPECT_TRUE(driver_.isShown("顺丰快递"));
    EXPECT_EQ(figures(*screen), "￥150.00 +￥10.00 160.00");
    driver_.advance(3);
  }
  driver_.tap(screen->shippingView());
  settle();
  driver_.tapBack();
  EXPECT_EQ(driver_.topScreen(), screen);
  EXPECT_EQ(screen->shippingId(), "7") << "back from the picker chooses nothing";
}

TEST_F(ConfirmOrderTest, AFreeOrderOpensNoPickerAndAnEmptyPickerOnlyGoesBack) {
  // The last argument marks the quote as free of freight. The row then shows "包邮", and a tap
  // answers with a message before any courier is asked for.
  auto free = openConfirmation(quote(emptyGroup(), quoteGroup({quoteLine(21, 11, "面霜", 50, 2)}, 100, 2, 0),
                                     homeAddress(), true));
  EXPECT_TRUE(driver_.isShown("包邮"));
  driver_.tap(free->shippingView());
  settle();
  EXPECT_EQ(lastMessage(), "订单包邮");
  EXPECT_TRUE(requestsTo("orderFreightTemplate").empty());
  EXPECT_EQ(driver_.topScreen(), free);
  driver_.show(nullptr);

  // An object where a list is expected is read as no couriers: the picker still opens, with no
  // items. A refused list, further down, does not open it at all.
  reply("GET", "orderFreightTemplate", done(kit::Json::object()));
  auto screen = openConfirmation(mixedQuote());
  EXPECT_TRUE(driver_.isShown("选择物流"));
  driver_.tap(screen->shippingView());
  settle();
  auto picker = driver_.topScreenAs<SelectShippingViewController>();
  ASSERT_TRUE(picker);
  EXPECT_EQ(picker->shippingCollectionView()->numberOfItemsInSection(0), 0);

  reply("GET", "orderFreightTemplate", refused("没有快递"));
  driver_.tapBack();
  driver_.tap(screen->shippingView());
  settle();
  EXPECT_EQ(lastMessage(), "没有快递");
  EXPECT_EQ(driver_.topScreen(), screen);
}

TEST_F(ConfirmOrderTest, APickedAddressIsShownAndKeptWithoutAQuote) {
  reply("GET", "userAddress", done(kit::Json::array({homeAddress(9)})));
  auto screen = openConfirmation(mixedQuote(nullptr));
  driver_.tap(screen->orderAddressView());
  settle();
  auto list = driver_.topScreenAs<AddressViewController>();
  ASSERT_TRUE(list);
  EXPECT_TRUE(list->isSelected());
  // The cast turns the screen's pointer into its SelectAddressDelegate part, so both sides compare
  // as the same type.
  EXPECT_EQ(list->delegate().get(), static_cast<SelectAddressDelegate*>(screen.get()));
  kit::Json other = homeAddress("12");
  other["name"] = "李雷";
  other["address"] = "";
  // The address is handed to the screen as the list's delegate would receive it, without tapping a
  // row. With "address" empty, the detail line ends after the district.
  screen->select(other);
  driver_.tapBack();
  EXPECT_EQ(screen->addressId(), "12");
  EXPECT_TRUE(driver_.isShown("李雷"));
  EXPECT_TRUE(driver_.isShown("13800000001"));
  EXPECT_TRUE(driver_.isShown("浙江省杭州市西湖区"));
  EXPECT_TRUE(requestsTo("confirmOrder").empty());
}

TEST_F(ConfirmOrderTest, TheOrdinaryListShowsTheLinesAsTheyCame) {
  auto screen = openConfirmation(mixedQuote());
  driver_.tap(screen->orderGoodsView());
  auto list = driver_.topScreenAs<OrderShopListViewController>();
  ASSERT_TRUE(list);
  EXPECT_EQ(list->title(), "产品清单");
  EXPECT_TRUE(driver_.isShown("面霜"));
  EXPECT_TRUE(driver_.isShown("数量：2"));
  // The list shows the price as the quote gave it, 50, whereas the confirmation's figures have two
  // decimals.
  EXPECT_TRUE(driver_.isShown("￥50"));
  EXPECT_TRUE(driver_.isShown("品牌：芸汐"));
  driver_.tap("面霜");
  EXPECT_EQ(driver_.topScreen(), list) << "a row opens nothing";
  driver_.tapBack();
  EXPECT_EQ(driver_.topScreen(), screen);
  EXPECT_TRUE(requestsTo("confirmOrder").empty()) << "only the booked list quotes again";
}

TEST_F(ConfirmOrderTest, LeavingTheBookedListQuotesOnceWithTheSameLinesAndCourier) {
  auto screen = openConfirmation(mixedQuote());
  // Sets a courier without going through the picker, so that the quote sent on leaving the list
  // can be seen to carry it.
  screen->setShippingId("7");
  reply("GET", "confirmOrder", done(quote(emptyGroup(), quoteGroup({quoteLine(21, 11, "面霜", 50, 2)}, 100, 2, 0))));
  for (const bool swipe : {false, true}) {
    SCOPED_TRACE(swipe ? "swipe" : "back button");
    server_.clearRequests();
    // The first round's quote took the booked lines away and hid their strip. They are put back
    // and drawn again here, or the second round would have nothing to tap.
    screen->setBookingArray(mixedQuote()["prepay"]["order"]);
    screen->loadData();
    driver_.tap(screen->bookingGoodsView());
    auto list = driver_.topScreenAs<BookingShopListViewController>();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->goodsArray().size(), 1u);
    EXPECT_EQ(list->goodsArray()[0].orderId, "31");
    EXPECT_EQ(list->goodsArray()[0].name, "预订面膜");
    EXPECT_TRUE(swipe ? driver_.swipeBack() : driver_.tapBack());
    settle();
    EXPECT_EQ(driver_.topScreen(), screen);
    auto quoted = requestsTo("confirmOrder");
    ASSERT_EQ(quoted.size(), 1u);
    // The cart ids stay those the screen was opened with, even when the answer no longer holds any
    // booked line.
    EXPECT_EQ(quoted[0].queryValue("cart_id"), "21,31");
    EXPECT_EQ(quoted[0].queryValue("freight_template_id"), "7");
    EXPECT_TRUE(screen->bookingGoodsView()->isHidden()) << "the last booked line went";
    EXPECT_EQ(figures(*screen), "￥100.00 +￥0.00 100.00");
  }
}

TEST_F(ConfirmOrderTest, AQuoteWithoutOrdinaryLinesCollapsesTheirStrip) {
  auto screen = openConfirmation(mixedQuote());
  reply("GET", "confirmOrder", done(quote(quoteGroup({quoteLine(31, 12, "预订面膜", 25, 2)}, "50", 2, "50.00"), emptyGroup())));
  // deleteBooking asks for a new quote by itself. Here the ordinary lines are the ones missing
  // from it, so their strip must collapse and only the booked 50.00 remain.
  screen->deleteBooking();
  settle();
  EXPECT_TRUE(screen->goodsArray().empty());
  EXPECT_EQ(screen->orderGoodsView()->frame().height(), 0.0);
  EXPECT_EQ(figures(*screen), "￥50.00 +￥0.00 50.00");
}

TEST_F(ConfirmOrderTest, AFirstOrdersBackTakesItsLinesOutOfTheCartFirst) {
  auto ordinary = openConfirmation(mixedQuote());
  EXPECT_TRUE(driver_.swipeBack()) << "an ordinary order leaves by the swipe too";
  EXPECT_TRUE(requestsTo("cart/del").empty());
  driver_.show(nullptr);

  auto screen = openConfirmation(mixedQuote(), "21,31", true);
  // A swipe would leave without sending the delete, so a first order turns it down and only the
  // back button leads out.
  EXPECT_FALSE(driver_.swipeBack()) << "the lines would stay in the cart";
  struct Case {
    const char* name;
    TestServer::Reply answer;
    const char* message;
  };
  // After either answer the screen stays open, so the back button can be tried again with the
  // lines still in the cart.
  const Case cases[] = {
      {"refused", {200, "application/json", refused("订单已锁定").dump(), 0}, "订单已锁定"},
      {"failed", {500, "application/json", "{}", 0}, "网络出错了！"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    reply("POST", "cart/del", c.answer);
    EXPECT_EQ(progressWhile([&] { driver_.tapBack(); }), "清空订单...");
    EXPECT_EQ(lastMessage(), c.message);
    EXPECT_EQ(driver_.topScreen(), screen);
  }
  reply("POST", "cart/del", done(nullptr));
  driver_.tapBack();
  settle();
  auto deleted = requestsTo("cart/del");
  // The log was not cleared: the refused and the failed try count along with the last one, while
  // the ordinary order before them sent none.
  ASSERT_EQ(deleted.size(), 3u);
  EXPECT_EQ(deleted.back().formValue("cart_ids"), "21,31");
  EXPECT_EQ(deleted.back().formValue("token"), kToken);
  EXPECT_EQ(driver_.navigationStack().size(), 1u);
}

}  // namespace
}  // namespace lz::test
