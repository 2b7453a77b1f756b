// The first order: the catalogue page by page, quantities by step or typed, and "提交": every
// goods above 0 into the cart, the cart read once every add has answered, all of it quoted
// and handed to the confirmation as a first order.
#include "GoodsScreenTest.h"
#include "goods/FirstGoodsTableViewCell.h"
#include "goods/FirstGoodsViewController.h"
#include "kit/ui/TableView.h"

#include <string>
#include <vector>

namespace lz::test {
namespace {

using FirstGoodsNames = std::vector<std::string>;

// Runs the first order's catalogue and its checkout against handlers that compute their answers
// from each request. Tests steer those handlers through the fixture's fields, which are read when
// a request arrives, so a change takes effect from the next request on. A submit flows from the
// quantities in the list to one add for each positive one, then to a single cart read, a quote of
// the lines read and the confirmation screen. Quantities typed into a cell reach the list only
// when editing ends, which tests must trigger themselves or leave to the submit.
class FirstGoodsTest : public GoodsScreenTest {
 protected:
  // Page n answers the goods "p<n>-a" (id n*10+1) and "p<n>-b" (id n*10+2), unless scripted
  // otherwise; adds answer after the delay scripted for their goods, counting the answers.
  void SetUp() override {
    // The base class sets up first; the handlers below are then registered on its server.
    GoodsScreenTest::SetUp();
    server_.handle("GET", apiPrefix_ + "goods", [this](const TestServer::Request& request) {
      const std::string page = request.queryValue("page").value_or("?");
      if (page == failingPage_) return TestServer::Reply{500, "application/json", "{}", 0};
      if (page == refusedPage_) return TestServer::Reply{200, "application/json", refused("查询失败").dump(), 0};
      // Ids follow from the page, so a test can tell where goods came from: page 2 gives 21 for
      // "a" and 22 for "b".
      const int number = std::atoi(page.c_str());
      kit::Json data = kit::Json::array();
      for (const char* suffix : {"a", "b"}) {
        data.push_back({{"id", number * 10 + (suffix[0] == 'a' ? 1 : 2)},
                        {"name", "p" + page + "-" + suffix},
                        {"goods_img", ""},
                        {"user_price", "9.90"}});
      }
      return TestServer::Reply{200, "application/json", done({{"data", data}}).dump(), 0};
    });
    server_.handle("POST", apiPrefix_ + "cart/addGoodsToCart", [this](const TestServer::Request& request) {
      const std::string goods = request.formValue("goods_id").value_or("?");
      // Refusal and failure are looked at before holding, so such goods answer at once even while
      // another add is held back.
      if (goods == refusedGoods_) return TestServer::Reply{200, "application/json", refused("x").dump(), 0};
      if (goods == failingGoods_) return TestServer::Reply{500, "application/json", "{}", 0};
      return TestServer::Reply{200, "application/json", done(nullptr).dump()}.heldIf(goods == heldGoods_);
    });
    handleCartReads();
  }
  // Kept apart from SetUp because a test that scripts a fixed "carts" answer needs to put this
  // handler back. The answer is taken from cartReply_ at each request, not when the handler is
  // registered.
  void handleCartReads() {
    server_.handle("GET", apiPrefix_ + "carts", [this](const TestServer::Request&) {
      return TestServer::Reply{200, "application/json", cartReply_.dump(), 0};
    });
  }

  FirstGoodsNames rows(const FirstGoodsViewController& screen) const {
    FirstGoodsNames names;
    for (const auto& goods : screen.goodsList()) names.push_back(goods.goodsName);
    return names;
  }
  FirstGoodsNames pagesAsked() const {
    FirstGoodsNames pages;
    for (const auto& request : requestsTo("goods")) pages.push_back(request.queryValue("page").value_or("?"));
    return pages;
  }
  // Fetches the cell anew on each call, since a reload may have replaced it. The result is null
  // when the row has no cell of this type.
  std::shared_ptr<FirstGoodsTableViewCell> cell(FirstGoodsViewController& screen, long row) {
    driver_.pump();  // a reloaded list has its cells after the layout pass
    return std::dynamic_pointer_cast<FirstGoodsTableViewCell>(
        screen.goodsTableView()->cellForRowAtIndexPath(kit::IndexPath::forRow(row, 0)));
  }
  // Empties the field first so the text replaces the old number. The field stays in editing: the
  // list keeps its former quantity until the caller ends it.
  void typeQuantity(FirstGoodsViewController& screen, long row, const std::string& text) {
    auto field = cell(screen, row)->quantityTextField();
    field->setText("");
    driver_.type(field, text);
  }
  // Lists the adds that were sent, whatever their answer, as "11x1" for one piece of goods 11.
  // Sorting makes the result independent of the order in which they arrived.
  FirstGoodsNames added() const {
    FirstGoodsNames adds;
    for (const auto& request : requestsTo("cart/addGoodsToCart")) {
      adds.push_back(request.formValue("goods_id").value_or("?") + "x" + request.formValue("number").value_or("?"));
    }
    std::sort(adds.begin(), adds.end());
    return adds;
  }

  std::string failingPage_, refusedPage_, refusedGoods_, failingGoods_;
  // "-" matches none of the ids the pages hand out, so nothing is held until a test names a goods.
  std::string heldGoods_ = "-";  // its add answers only when released
  kit::Json cartReply_ = done(kit::Json::array());
};

TEST_F(FirstGoodsTest, ThePagesOfTheWholeCatalogueWithEveryQuantityAtZero) {
  auto screen = open<FirstGoodsViewController>();
  EXPECT_EQ(screen->title(), "终端销售");
  EXPECT_EQ(imageName(screen->stepView()), "zc_lc3");
  auto asked = requestsTo("goods");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(sorted(asked[0].query), sorted({{"token", kToken}, {"category", ""}, {"sort", ""}, {"order", ""},
                                            {"page", "1"}, {"not_sku", "0"}}));
  EXPECT_EQ(rows(*screen), (FirstGoodsNames{"p1-a", "p1-b"}));
  EXPECT_TRUE(driver_.isShown("￥9.90"));
  EXPECT_EQ(cell(*screen, 1)->quantityTextField()->text(), "0");
  // Row 1 carries the tag 11, which is not its goods id, 12.
  EXPECT_EQ(cell(*screen, 1)->quantityTextField()->tag(), 11);

  struct Case {
    const char* name;
    std::string failing, refused;
    std::vector<std::string> messages;
  };
  // Both cases spoil page 2. A failure shows a message and a refusal shows none, but in either
  // case the list and the page number stay as they were.
  const Case cases[] = {{"failed", "2", "", {"网络出错了"}}, {"refused", "", "2", {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    failingPage_ = c.failing;
    refusedPage_ = c.refused;
    driver_.pullUp(screen->goodsTableView());
    settle();
    EXPECT_EQ(rows(*screen), (FirstGoodsNames{"p1-a", "p1-b"}));
    EXPECT_EQ(driver_.messages(), c.messages);
    EXPECT_EQ(screen->page(), 1);
    // The message has to be gone before the next round, as the refused case expects no messages at
    // all.
    driver_.advance(3);
  }
  failingPage_.clear();
  refusedPage_.clear();
  driver_.pullUp(screen->goodsTableView());
  settle();
  // The 1 is from opening, followed by the failed, the refused and the successful try at page 2.
  EXPECT_EQ(pagesAsked(), (FirstGoodsNames{"1", "2", "2", "2"})) << "a page that did not arrive is asked again";
  EXPECT_EQ(rows(*screen), (FirstGoodsNames{"p1-a", "p1-b", "p2-a", "p2-b"}));

  // A refused page 2 left the rows alone, but a refused page 1 is a fresh start and clears all
  // four.
  refusedPage_ = "1";
  driver_.pullDown(screen->goodsTableView());
  settle();
  EXPECT_TRUE(rows(*screen).empty()) << "a refused first page empties the list";
}

TEST_F(FirstGoodsTest, QuantitiesStepAndTypeLocally) {
  auto screen = open<FirstGoodsViewController>();
  auto first = [&] { return cell(*screen, 0)->quantityTextField()->text(); };
  driver_.tap(cell(*screen, 0)->minButton());
  EXPECT_EQ(first(), "0") << "minus at 0 stays";
  driver_.tap(cell(*screen, 0)->addButton());
  driver_.tap(cell(*screen, 0)->addButton());
  EXPECT_EQ(first(), "2");
  struct Case {
    const char* typed;
    long long quantity;
  };
  // Typed text is read as a leading whole number: spaces before it and letters after it are
  // dropped, a sign is kept, and text without digits gives 0.
  const Case cases[] = {{"abc", 0}, {" 12abc", 12}, {"-3", -3}, {"+7", 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    typeQuantity(*screen, 0, c.typed);
    EXPECT_EQ(screen->goodsList()[0].num, 2) << "taken when editing ends";
    screen->view()->endEditing(true);
    driver_.pump();
    EXPECT_EQ(screen->goodsList()[0].num, c.quantity);
    // One step up and one down must end where they began, also below zero: -3 goes to -2 and back
    // to -3. So minus stops at exactly 0 but still counts down from a negative number.
    screen->editQuantity(0, true);
    screen->editQuantity(0, false);
    EXPECT_EQ(screen->goodsList()[0].num, c.quantity);
    // Puts the quantity back to 2, which the next round expects to see until its own editing ends.
    typeQuantity(*screen, 0, "2");
    screen->view()->endEditing(true);
  }
  typeQuantity(*screen, 0, "-2");
  screen->view()->endEditing(true);
  driver_.tap(cell(*screen, 0)->addButton());
  EXPECT_EQ(first(), "-1") << "from a typed negative one step at a time";
  EXPECT_TRUE(requestsTo("cart/addGoodsToCart").empty());
}

TEST_F(FirstGoodsTest, SubmitAddsThenReadsTheCartOnceEveryAddHasAnswered) {
  auto screen = open<FirstGoodsViewController>();
  driver_.pullUp(screen->goodsTableView());
  settle();
  // The rows are goods 11, 12, 21 and 22. Holding the add of 11 keeps one answer outstanding,
  // which shows whether the cart read waits for it.
  heldGoods_ = "11";
  driver_.tap(cell(*screen, 0)->addButton());  // 11 x 1: answers last
  driver_.tap(cell(*screen, 3)->minButton());  // 22 stays at 0
  typeQuantity(*screen, 2, "-4");              // 21 negative
  screen->view()->endEditing(true);
  // Editing is left open on purpose of the check: the list still says 0, so only a submit that
  // ends the editing first can send 12x3.
  typeQuantity(*screen, 1, "3");               // 12 x 3, still being typed
  EXPECT_EQ(screen->goodsList()[1].num, 0);
  refusedGoods_ = "12";
  // The ids come as number and string, and the last line has no "number"; all three must still
  // reach the quote.
  cartReply_ = done(kit::Json::array({{{"id", 90}, {"number", 1}}, {{"id", "91"}, {"number", 3}}, {{"id", 5}}}));
  reply("GET", "confirmOrder", done(mixedQuote()));
  driver_.tap("提交");
  settleAllBut(1);
  EXPECT_TRUE(requestsTo("carts").empty()) << "the cart is read after the last add answered";
  releaseHeldAndSettle();
  // Goods 21 at -4 and 22 at 0 are left out, as only quantities above 0 are added.
  EXPECT_EQ(added(), (FirstGoodsNames{"11x1", "12x3"}));
  EXPECT_EQ(requestsTo("carts").size(), 1u);
  // The refused goods is named by its catalogue name, and the refusal does not stop the checkout:
  // the cart is still read and quoted.
  EXPECT_EQ(shownAlert(), std::make_pair(std::string(), std::string("p1-b加入购物车失败")));
  driver_.pressAlertButton("OK");
  auto quoted = requestsTo("confirmOrder");
  ASSERT_EQ(quoted.size(), 1u);
  EXPECT_EQ(quoted[0].queryValue("cart_id"), "90,91,5") << "every cart line, added here or not";
  EXPECT_EQ(quoted[0].queryValue("freight_template_id"), "");
  auto confirmation = driver_.topScreenAs<comfirmOrderViewController>();
  ASSERT_TRUE(confirmation);
  EXPECT_TRUE(confirmation->isFirstOrder());
  EXPECT_EQ(confirmation->cartIds(), "90,91,5");
  EXPECT_EQ(confirmation->amount(), "150.00");
  EXPECT_EQ(screen->dataArray().size(), 3u);

  // The confirmation opened as a first order, so its back button leaves only after this delete
  // succeeds.
  reply("POST", "cart/del", done(nullptr));
  driver_.tapBack();  // a first order's back empties the quoted lines first
  settle();
  EXPECT_EQ(requestsTo("cart/del").back().formValue("cart_ids"), "90,91,5");
  EXPECT_EQ(driver_.topScreen(), screen);
  EXPECT_EQ(cell(*screen, 1)->quantityTextField()->text(), "3") << "the quantities as the agent left them";
}

TEST_F(FirstGoodsTest, WhatTheCartReadAndTheQuoteAnswer) {
  struct Case {
    const char* name;
    kit::Json cart;
    int cartStatus;
    const char* message;
    const char* alert;
  };
  // An entry that is no cart line, such as "x", is dropped, which leaves the same alert as an
  // empty cart. A refused or failed read shows a message instead and no alert.
  const Case cases[] = {
      {"empty cart", done(kit::Json::array()), 200, "", "请选择产品"},
      {"cart that maps to nothing", done(kit::Json::array({"x"})), 200, "", "请选择产品"},
      {"refused cart", refused("请先登录"), 200, "请先登录", nullptr},
      {"failed cart", kit::Json::object(), 500, "网络出错了！", nullptr},
  };
  auto screen = open<FirstGoodsViewController>();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server_.clearRequests();
    cartReply_ = c.cart;
    // This fixed answer replaces the handler that reads cartReply_ and stays in force until
    // handleCartReads is called again, so the failed case has to come last.
    if (c.cartStatus != 200) reply("GET", "carts", TestServer::Reply{c.cartStatus, "application/json", "{}", 0});
    driver_.tap("提交");
    settle();
    EXPECT_TRUE(requestsTo("cart/addGoodsToCart").empty()) << "every quantity is 0";
    EXPECT_EQ(requestsTo("carts").size(), 1u);
    EXPECT_EQ(lastMessage(), c.message);
    // "-" is what shownAlert gives here when no alert is up.
    EXPECT_EQ(shownAlert().second, c.alert ? c.alert : "-");
    if (c.alert) driver_.pressAlertButton("OK");
    EXPECT_TRUE(requestsTo("confirmOrder").empty());
    driver_.advance(3);
  }
  handleCartReads();
  cartReply_ = done(kit::Json::array({{{"id", 90}}}));
  failingGoods_ = "11";
  driver_.tap(cell(*screen, 0)->addButton());
  // The add fails and the quote is refused in one run: the alert tells of the first, the message
  // of the second, and the catalogue stays on top.
  reply("GET", "confirmOrder", refused("库存不足"));
  driver_.tap("提交");
  settle();
  EXPECT_EQ(shownAlert().second, "p1-a加入购物车失败") << "a failed add tells like a refused one";
  driver_.pressAlertButton("OK");
  EXPECT_EQ(lastMessage(), "库存不足");
  EXPECT_EQ(driver_.topScreen(), screen);
}

TEST_F(FirstGoodsTest, ASecondSubmitWhileTheCheckoutRunsSendsNothing) {
  auto screen = open<FirstGoodsViewController>();
  driver_.tap(cell(*screen, 1)->addButton());
  cartReply_ = done(kit::Json::array({{{"id", 90}}}));
  reply("GET", "confirmOrder", done(mixedQuote()));
  // With the add of goods 12 unanswered, the checkout is still running when the second tap comes.
  heldGoods_ = "12";
  tapTwiceWhileTheReplyIsHeld("cart/addGoodsToCart", [&] { driver_.tap("提交"); });
  releaseHeldAndSettle();
  // Lifts the hold, or the add of the later checkout would wait for a release as well.
  heldGoods_ = "-";
  EXPECT_EQ(requestsTo("cart/addGoodsToCart").size(), 1u);
  EXPECT_EQ(requestsTo("carts").size(), 1u);
  EXPECT_EQ(requestsTo("confirmOrder").size(), 1u);
  EXPECT_TRUE(driver_.topScreenAs<comfirmOrderViewController>());

  reply("POST", "cart/del", done(nullptr));
  driver_.tapBack();
  settle();
  EXPECT_EQ(driver_.topScreen(), screen);
  driver_.tap("提交");
  settle();
  // The quantity of 1 outlived the first checkout, so the same add is sent again; the log still
  // holds the earlier one, which makes two.
  EXPECT_EQ(requestsTo("cart/addGoodsToCart").size(), 2u) << "a new checkout adds again";
}

}  // namespace
}  // namespace lz::test
