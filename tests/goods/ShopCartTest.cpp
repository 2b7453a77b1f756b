// The cart: its lines, selection and total, quantities on the server, edit mode and deleting,
// the empty cart and the checkout that opens the order confirmation.
#include "GoodsScreenTest.h"
#include "goods/ShopCartCollectionViewCell.h"
#include "goods/ShopCartViewController.h"
#include "kit/foundation/Clock.h"
#include "kit/render/Renderer.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/EmptyListPlaceholder.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/TabBarController.h"
#include "shell/TabbarController.h"

#include <string>
#include <vector>

namespace lz::test {
namespace {

// Drives the cart screen against a test server whose answers each test sets beforehand. A test
// sets the reply to GET carts, opens the screen and taps through the driver, then compares the
// labels on screen, the screen's own data and the requests the server received. The helpers build
// cart lines and look cells up by row. Replies can also be held back, which lets a test act while
// a request is still unanswered.
class ShopCartTest : public GoodsScreenTest {
 protected:
  // The id, price and number come in as Json, so a test can send them as text, as numbers or as
  // null. The weight of 250 is what the cell shows as 250g.
  static kit::Json cartLine(kit::Json id, const char* name, kit::Json price, kit::Json number) {
    return {{"id", std::move(id)},
            {"number", std::move(number)},
            {"goods_id", 1},
            {"created_at", "2017-05-01 09:00:00"},
            {"goods", {{"name", name}, {"user_price", std::move(price)}, {"weight", 250}, {"goods_img", ""}}}};
  }
  // Prices and numbers mix text with numeric values. All lines together cost 10.50 x 2 + 2 x 3 +
  // 0.25 x 4 = 28.00, and their quantities add up to 9.
  static kit::Json threeLines() {
    return kit::Json::array({cartLine(12, "面霜", "10.5", 2), cartLine(15, "爽肤水", 2, "3"), cartLine(17, "面膜", 0.25, 4)});
  }
  void replyCart(kit::Json lines) { reply("GET", "carts", done(std::move(lines))); }

  // The cast gives null when the grid hands out no cell of this class. The grid's getter isn't
  // const, hence the const_cast. Tests that change or reload a line fetch its cell again instead
  // of keeping the pointer.
  std::shared_ptr<ShopCartCollectionViewCell> cell(const ShopCartViewController& screen, long item) {
    auto grid = const_cast<ShopCartViewController&>(screen).shopCartCollectionView();
    return std::dynamic_pointer_cast<ShopCartCollectionViewCell>(grid->cellForItemAtIndexPath(kit::IndexPath::forItem(item, 0)));
  }
  void tapMark(const ShopCartViewController& screen, long item) {
    auto shown = cell(screen, item);
    // A failed assertion leaves only this helper; the test that called it goes on to its next
    // line.
    ASSERT_TRUE(shown);
    driver_.tap(shown->selectButton());
  }
  std::string rightItem(ShopCartViewController& screen) {
    auto item = screen.navigationItem()->rightBarButtonItem();
    return item ? item->title() : "";
  }
};

TEST_F(ShopCartTest, TheLinesShowAsTheServerKeepsThemWithNothingSelected) {
  replyCart(threeLines());
  // Holding starts before the push, so the cart's request is still unanswered when the progress
  // text is read.
  server_.hold();
  navigation_ = std::make_shared<kit::NavigationController>(std::make_shared<BaseViewController>());
  driver_.show(navigation_);
  auto screen = std::make_shared<ShopCartViewController>();
  navigation_->pushViewController(screen, false);
  driver_.pump();
  ASSERT_TRUE(server_.waitForRequests(1));
  EXPECT_EQ(driver_.progressText(), "加载中...");
  server_.releaseAll();
  settle();
  EXPECT_EQ(screen->title(), "购物车");
  EXPECT_TRUE(screen->navigationItem()->leftBarButtonItem()) << "pushed, it has its back button";
  EXPECT_EQ(rightItem(*screen), "编辑");
  EXPECT_EQ(screen->totalPriceLabel()->text(), "合计：￥0.00");
  auto first = cell(*screen, 0);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->goodsLabel()->text(), "面霜");
  EXPECT_EQ(first->goodsSizeLabel()->text(), "250g");
  EXPECT_EQ(first->goodsPriceLabel()->text(), "10.50");
  EXPECT_EQ(first->quantityLabel()->text(), "2");
  EXPECT_FALSE(first->selectButton()->isSelected());
  // A mark's tag is 100 plus its row: row 0 has 100, row 2 has 102.
  EXPECT_EQ(first->selectButton()->tag(), 100);
  EXPECT_EQ(cell(*screen, 2)->selectButton()->tag(), 102);
  EXPECT_EQ(screen->getAllShopCartCount(), 9);

  auto home = std::make_shared<ShopCartViewController>();
  home->setIsHome(true);
  replyCart(kit::Json::array());
  driver_.show(nullptr);
  open(home);
  EXPECT_FALSE(home->navigationItem()->leftBarButtonItem()) << "the tab's root has no back button";
  EXPECT_EQ(rightItem(*home), "") << "an empty cart sets no 编辑";
}

TEST_F(ShopCartTest, TheTotalOfTheSelectionIsExactInCents) {
  struct Case {
    const char* name;
    kit::Json lines;
    const char* total;
  };
  // 1.005 + 3 x 0.10 = 1.305, which shows as 1.31; as a double, 1.005 lies just under the half
  // cent, so the sum can't rest on plain doubles. In the last case the text that is no price and
  // the null price count as zero, and only 3 x 2 = 6.00 remains.
  const Case cases[] = {
      {"texts and numbers", threeLines(), "合计：￥28.00"},
      {"half a cent up", kit::Json::array({cartLine(1, "a", "1.005", 1), cartLine(2, "b", "0.1", 3)}), "合计：￥1.31"},
      {"no number", kit::Json::array({cartLine(1, "a", "价格", 5), cartLine(2, "b", nullptr, 1), cartLine(3, "c", "3", "2")}),
       "合计：￥6.00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    replyCart(c.lines);
    auto screen = open<ShopCartViewController>();
    for (long i = 0; i < static_cast<long>(c.lines.size()); ++i) {
      // Checked before each tap: the select-all mark has to stay off until the last line is
      // marked.
      EXPECT_FALSE(screen->selectAllButton()->isSelected());
      tapMark(*screen, i);
    }
    EXPECT_EQ(screen->totalPriceLabel()->text(), c.total);
    EXPECT_TRUE(screen->selectAllButton()->isSelected()) << "every line selected";
    tapMark(*screen, 0);
    EXPECT_FALSE(screen->selectAllButton()->isSelected());
    // With one line unmarked, this tap marks the missing line instead of clearing the others. The
    // next tap, with everything marked, clears them all.
    driver_.tap(screen->selectAllButton());
    EXPECT_EQ(screen->totalPriceLabel()->text(), c.total);
    EXPECT_TRUE(cell(*screen, 0)->selectButton()->isSelected());
    driver_.tap(screen->selectAllButton());
    EXPECT_EQ(screen->totalPriceLabel()->text(), "合计：￥0.00");
    driver_.show(nullptr);
  }
}


// The white ink of the pay bar's texts inside `area` of the window.
int cartWhiteInk(const kit::Canvas& canvas, const kit::Rect& area) {
  int count = 0;
  // Steps of half a point, offset by a quarter, hit the middle of each pixel at a render scale of
  // 2: from 10 the samples are 10.25, 10.75 and so on. Another scale in the renderer needs other
  // steps here.
  for (double y = area.minY() + 0.25; y < area.maxY(); y += 0.5) {
    for (double x = area.minX() + 0.25; x < area.maxX(); x += 0.5) {
      const kit::Color c = canvas.colorAt({x, y});
      if (c.red255() > 150 && c.green255() > 150 && c.blue255() > 150) ++count;
    }
  }
  return count;
}

TEST_F(ShopCartTest, ALongTotalKeepsClearOfTheSelectAllMark) {
  // 98765432.10 x 99999 = 9876444444567.90, thirteen digits before the point.
  replyCart(kit::Json::array({cartLine(12, "面霜", "98765432.10", 99999)}));
  auto screen = open<ShopCartViewController>();
  kit::Renderer renderer(2);
  // Passing no target view converts to window coordinates, the ones the canvas is read in, so
  // frames of views with different parents can be compared.
  auto window = [&](const std::shared_ptr<kit::View>& view) { return view->convertRectToView(view->bounds(), nullptr); };
  driver_.tap(screen->selectAllButton());
  EXPECT_EQ(screen->totalPriceLabel()->text(), "合计：￥9876444444567.90");
  driver_.pump();
  const kit::Rect mark = window(screen->selectAllButton());
  const kit::Rect pay = window(screen->payButton());
  const kit::Rect total = window(screen->totalPriceLabel());
  EXPECT_GE(total.minX(), mark.maxX());
  EXPECT_LE(total.maxX(), pay.minX() - 10);
  const kit::Canvas canvas = renderer.render(driver_.window(), kit::Clock::now());
  // The frames alone would pass even if no text were drawn, so the strip between mark and button
  // must hold ink as well.
  const kit::Rect between(mark.maxX(), total.minY(), pay.minX() - mark.maxX(), total.height());
  EXPECT_GT(cartWhiteInk(canvas, between), 150) << "the total is drawn in its room";

  // The short total leaves the mark's own ink as the measure. The first canvas was rendered before
  // this change, so equal counts in the mark's area mean the long total added nothing there.
  screen->totalPriceLabel()->setText("合计：￥1.00");
  const int markAlone = cartWhiteInk(renderer.render(driver_.window(), kit::Clock::now()), mark);
  EXPECT_GT(markAlone, 20) << "the mark's title";
  EXPECT_EQ(cartWhiteInk(canvas, mark), markAlone) << "nothing of the long total drawn over the mark";
}

TEST_F(ShopCartTest, CheckoutQuotesTheSelectionInListOrderAndOpensTheConfirmation) {
  replyCart(threeLines());
  auto screen = open<ShopCartViewController>();
  driver_.tap("去 结 算");
  EXPECT_EQ(lastMessage(), "请选择商品后结算");
  EXPECT_TRUE(requestsTo("confirmOrder").empty());

  // The marks are tapped from the bottom up, yet cart_id must read 12,17: the ids follow the list,
  // not the order of tapping.
  tapMark(*screen, 2);
  tapMark(*screen, 0);
  reply("GET", "confirmOrder", refused("商品已下架"));
  EXPECT_EQ(progressWhile([&] { driver_.tap("去 结 算"); }), "提交中...");
  EXPECT_EQ(lastMessage(), "商品已下架");
  auto quoted = requestsTo("confirmOrder");
  ASSERT_EQ(quoted.size(), 1u);
  EXPECT_EQ(quoted[0].queryValue("cart_id"), "12,17");
  EXPECT_EQ(quoted[0].queryValue("freight_template_id"), "");
  EXPECT_EQ(quoted[0].queryValue("token"), kToken);

  // A failed quote leaves the cart on top with its selection, so the next tap quotes the same
  // lines. The message has no closing ！ here, unlike the one for a failed load or quantity change.
  reply("GET", "confirmOrder", TestServer::Reply{500, "application/json", "{}", 0});
  driver_.tap("去 结 算");
  settle();
  EXPECT_EQ(lastMessage(), "网络出错了");
  EXPECT_EQ(driver_.topScreen(), screen);

  replyHeld("GET", "confirmOrder", done(mixedQuote()));
  tapTwiceWhileTheReplyIsHeld("confirmOrder", [&] { driver_.tap("去 结 算"); });
  releaseHeldAndSettle();
  EXPECT_EQ(requestsTo("confirmOrder").size(), 3u) << "a second tap while quoting sends nothing";
  auto confirmation = driver_.topScreenAs<comfirmOrderViewController>();
  ASSERT_TRUE(confirmation);
  EXPECT_EQ(confirmation->cartIds(), "12,17");
  EXPECT_FALSE(confirmation->isFirstOrder());
  EXPECT_TRUE(confirmation->hidesBottomBarWhenPushed());
  EXPECT_EQ(driver_.navigationStack().size(), 3u);

  driver_.tapBack();
  settle();
  EXPECT_EQ(driver_.topScreen(), screen);
  EXPECT_EQ(requestsTo("carts").size(), 2u) << "every appearance reloads";
  EXPECT_FALSE(cell(*screen, 0)->selectButton()->isSelected());
  EXPECT_EQ(screen->totalPriceLabel()->text(), "合计：￥0.00");
}

TEST_F(ShopCartTest, AQuantityChangesOnTheServerOnceAtATimePerLine) {
  replyCart(threeLines());
  auto screen = open<ShopCartViewController>();
  // Only this line is marked, so the total follows its quantity alone: 3 x 10.50 = 31.50.
  tapMark(*screen, 0);
  reply("POST", "cart/setNumber", done(nullptr));
  driver_.tap(cell(*screen, 0)->addButton());
  settle();
  auto sent = requestsTo("cart/setNumber");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sorted(sent[0].form), sorted({{"token", kToken}, {"cart_id", "12"}, {"number", "3"}}));
  EXPECT_EQ(cell(*screen, 0)->quantityLabel()->text(), "3");
  EXPECT_EQ(screen->totalPriceLabel()->text(), "合计：￥31.50");

  server_.clearRequests();
  // The guard works per line. The first line's second tap is dropped while its answer is out, but
  // the other line's request still goes, which leaves two held replies. After the release the
  // first line stands at 4, one step up for two taps.
  replyHeld("POST", "cart/setNumber", done(nullptr));
  tapTwiceWhileTheReplyIsHeld("cart/setNumber", [&] { driver_.tap(cell(*screen, 0)->addButton()); });
  driver_.tap(cell(*screen, 1)->minButton());
  settleAllBut(2);
  ASSERT_EQ(requestsTo("cart/setNumber").size(), 2u) << "another line's tap sends";
  releaseHeldAndSettle();
  sent = requestsTo("cart/setNumber");
  ASSERT_EQ(sent.size(), 2u) << "the second tap on the line waited for its answer";
  EXPECT_EQ(sent[1].formValue("cart_id"), "15");
  EXPECT_EQ(sent[1].formValue("number"), "2");
  EXPECT_EQ(cell(*screen, 0)->quantityLabel()->text(), "4");
  EXPECT_EQ(cell(*screen, 1)->quantityLabel()->text(), "2");

  struct Case {
    const char* name;
    TestServer::Reply answer;
    const char* message;
  };
  const Case cases[] = {
      {"refused", {200, "application/json", refused("库存不足").dump(), 0}, "库存不足"},
      {"failed", {500, "application/json", "{}", 0}, "网络出错了！"},
  };
  // Neither a refusal nor a server error may change the shown quantity, and after the refusal the
  // line must accept the next case's tap.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    reply("POST", "cart/setNumber", c.answer);
    driver_.tap(cell(*screen, 2)->addButton());
    settle();
    EXPECT_EQ(lastMessage(), c.message);
    EXPECT_EQ(cell(*screen, 2)->quantityLabel()->text(), "4");
  }
}

TEST_F(ShopCartTest, MinusAtOneSendsOneAndAnAnswerFindsItsLineByItsId) {
  replyCart(kit::Json::array({cartLine(12, "面霜", "10", 1), cartLine(15, "爽肤水", 2, 5)}));
  auto screen = open<ShopCartViewController>();
  reply("POST", "cart/setNumber", done(nullptr));
  // Minus on a quantity of 1 still sends a request, but with 1 instead of 0.
  driver_.tap(cell(*screen, 0)->minButton());
  settle();
  EXPECT_EQ(requestsTo("cart/setNumber").back().formValue("number"), "1");
  EXPECT_EQ(cell(*screen, 0)->quantityLabel()->text(), "1");

  // The answer comes after a reload that moved the line to another row.
  reply("POST", "cart/setNumber", TestServer::Reply{200, "application/json", done(nullptr).dump()}.heldIf(true));
  // The count is taken before the tap so that the wait covers this very request. It has to reach
  // the server before the reload, or its answer wouldn't be a late one.
  const std::size_t before = server_.requestCount();
  driver_.tap(cell(*screen, 1)->addButton());
  ASSERT_TRUE(server_.waitForRequests(before + 1));
  replyCart(kit::Json::array({cartLine(15, "爽肤水", 2, 5), cartLine(12, "面霜", "10", 1)}));
  screen->loadData();
  settleAllBut(1);
  releaseHeldAndSettle();
  ASSERT_EQ(screen->dataArray().size(), 2u);
  EXPECT_EQ(screen->dataArray()[0].shopCartId, "15");
  EXPECT_EQ(screen->dataArray()[0].num, 6);
  EXPECT_EQ(screen->dataArray()[1].num, 1) << "the line now in that row is left alone";
  EXPECT_EQ(cell(*screen, 0)->quantityLabel()->text(), "6");
}

TEST_F(ShopCartTest, EditModeDeletesTheSelectedOrAllLines) {
  replyCart(threeLines());
  auto screen = open<ShopCartViewController>();
  tapMark(*screen, 1);
  driver_.tapRightBarItem();
  EXPECT_TRUE(screen->isEditing());
  EXPECT_EQ(rightItem(*screen), "完成");
  EXPECT_TRUE(driver_.isShown("删除"));
  EXPECT_FALSE(driver_.isShown("去 结 算"));
  EXPECT_FALSE(cell(*screen, 1)->selectButton()->isSelected()) << "entering edit mode clears the selection";
  driver_.tap("删除");
  EXPECT_EQ(lastMessage(), "请选择商品后删除");
  EXPECT_TRUE(requestsTo("cart/del").empty());

  tapMark(*screen, 2);
  tapMark(*screen, 0);
  EXPECT_FALSE(screen->editSelectAllButton()->isSelected());
  reply("POST", "cart/del", refused("删除失败"));
  EXPECT_EQ(progressWhile([&] { driver_.tap("删除"); }), "删除中...");
  EXPECT_EQ(requestsTo("cart/del").back().formValue("cart_ids"), "12,17");
  EXPECT_EQ(lastMessage(), "删除失败");
  EXPECT_TRUE(screen->isEditing());
  EXPECT_TRUE(cell(*screen, 2)->selectButton()->isSelected()) << "the selection stays";

  driver_.tap(screen->editSelectAllButton());
  EXPECT_TRUE(cell(*screen, 1)->selectButton()->isSelected());
  reply("POST", "cart/del", done(nullptr));
  // The next content is a line the cart didn't have before, so seeing it proves that the list was
  // loaded again after deleting, not just trimmed on screen.
  replyCart(kit::Json::array({cartLine(20, "新", "1", 1)}));
  driver_.tap("删除");
  settle();
  EXPECT_EQ(requestsTo("cart/del").back().formValue("cart_ids"), "12,15,17");
  EXPECT_FALSE(screen->isEditing());
  EXPECT_EQ(rightItem(*screen), "编辑");
  EXPECT_TRUE(driver_.isShown("去 结 算"));
  EXPECT_EQ(screen->totalPriceLabel()->text(), "合计：￥0.00");
  ASSERT_EQ(screen->dataArray().size(), 1u);
  EXPECT_EQ(screen->dataArray()[0].shopCartId, "20");

  driver_.tapRightBarItem();
  driver_.tapRightBarItem();
  EXPECT_FALSE(screen->isEditing());
  EXPECT_TRUE(driver_.isShown("去 结 算"));
}

TEST_F(ShopCartTest, AnEmptyCartOffersTheWayToTheHomeTab) {
  replyCart(threeLines());
  auto screen = open<ShopCartViewController>();
  auto empty = kit::EmptyListPlaceholder::of(*screen->shopCartCollectionView());
  ASSERT_TRUE(empty);
  EXPECT_FALSE(empty->isShowing());
  replyCart(kit::Json::array());
  screen->loadData();
  settle();
  EXPECT_TRUE(empty->isShowing());
  EXPECT_TRUE(driver_.isShown("购物车还是空的"));
  EXPECT_EQ(rightItem(*screen), "编辑") << "an empty reply leaves the button as it was";

  // A refused or failed reload only adds its message; the placeholder stays, and its button is
  // tapped below.
  reply("GET", "carts", refused("请先登录"));
  screen->loadData();
  settle();
  EXPECT_EQ(lastMessage(), "请先登录");
  reply("GET", "carts", TestServer::Reply{500, "application/json", "{}", 0});
  screen->loadData();
  settle();
  EXPECT_EQ(lastMessage(), "网络出错了！");

  driver_.tap("去首页逛逛");
  settle();
  auto tabs = std::dynamic_pointer_cast<TabbarController>(driver_.rootScreen());
  ASSERT_TRUE(tabs);
  EXPECT_EQ(tabs->selectedIndex(), 0);
}

TEST_F(ShopCartTest, TheCartAsJsonText) {
  EXPECT_EQ(ShopCartViewController::DataTOjsonString(kit::Json{{"a", 1}}), "{\n  \"a\": 1\n}");
  // A bare text isn't converted, and neither is an array holding the byte 0xFF, which can't occur
  // in UTF-8. Both give no value.
  EXPECT_EQ(ShopCartViewController::DataTOjsonString(kit::Json("text")), std::nullopt);
  EXPECT_EQ(ShopCartViewController::DataTOjsonString(kit::Json::array({std::string("\xff")})), std::nullopt);
}

}  // namespace
}  // namespace lz::test
