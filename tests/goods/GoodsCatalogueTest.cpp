// The catalogue: its pages by brand and price order, the brand list over the dimmed layer, the
// sort bar, and opening a goods' detail.
#include "GoodsScreenTest.h"
#include "goods/GoodsCell.h"
#include "goods/GoodsDetailViewController.h"
#include "goods/GoodsViewController.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"

#include <string>
#include <vector>

namespace lz::test {
namespace {

using CatalogueKeys = std::vector<std::string>;

// Drives the goods list against a scripted server that names the single row of a page after the
// query that asked for it. A test opens the screen, taps or pulls, and then compares two lists in
// the same notation: asked() for what reached the server and rows() for what the screen holds. A
// difference between them shows a page that failed, was refused or was dropped. The script fields
// are read while a request is being answered, so they have to be set before the gesture that sends
// it.
class GoodsCatalogueTest : public GoodsScreenTest {
 protected:
  // Each page answers one goods named "<category>/<sort>/<order>/<page>", unless scripted
  // to fail, be refused or come late (when released).
  void SetUp() override {
    GoodsScreenTest::SetUp();
    // One id is a number and the other is text. The queries expected below carry both as plain
    // text, "5///1" and "6///1".
    reply("GET", "category",
          done(kit::Json::array({{{"category_id", 5}, {"name", "芸汐"}}, {{"category_id", "6"}, {"name", "岚芷"}}})));
    server_.handle("GET", apiPrefix_ + "goods", [this](const TestServer::Request& request) {
      // A parameter that is missing shows as "?" and one sent empty shows as nothing. The first
      // page of all brands therefore reads "///1", while a request without its category would read
      // "?///1".
      const std::string key = request.queryValue("category").value_or("?") + "/" + request.queryValue("sort").value_or("?") +
                              "/" + request.queryValue("order").value_or("?") + "/" +
                              request.queryValue("page").value_or("?");
      // An empty script field switches its case off, since a key holds at least three slashes and
      // can't equal it.
      if (key == failing_) return TestServer::Reply{500, "application/json", "{}", 0};
      if (key == refused_) return TestServer::Reply{200, "application/json", refused("查询失败").dump(), 0};
      // The id grows with the goods requests recorded before this one, so a row tells which
      // request brought it: the first page gets 40, the second request 41 and the third 42.
      kit::Json goods = {{"id", 40 + static_cast<int>(requestsTo("goods").size())},
                         {"name", key},
                         {"goods_img", ""},
                         {"category_name", "芸汐"},
                         {"user_price", "12.5"}};
      return TestServer::Reply{200, "application/json", done({{"data", kit::Json::array({goods})}}).dump()}.heldIf(
          key == slow_);
    });
  }
  CatalogueKeys rows(const GoodsViewController& screen) const {
    CatalogueKeys names;
    for (const auto& goods : screen.goodsList()) names.push_back(goods.value("name", "?"));
    return names;
  }
  // The keys are in order of arrival and must be built just as the handler builds its key, or they
  // could no longer be compared with rows().
  CatalogueKeys asked() const {
    CatalogueKeys keys;
    for (const auto& request : requestsTo("goods")) {
      keys.push_back(request.queryValue("category").value_or("?") + "/" + request.queryValue("sort").value_or("?") +
                     "/" + request.queryValue("order").value_or("?") + "/" + request.queryValue("page").value_or("?"));
    }
    return keys;
  }
  // Waits until the page has been dealt with. The test with a held page can't use this and drives
  // the gesture itself.
  void pullUp(GoodsViewController& screen) {
    driver_.pullUp(screen.goodsTableView());
    settle();
  }
  // `held`: exchanges whose held replies are still to come.
  void chooseBrand(GoodsViewController& screen, long row, std::size_t held = 0) {
    // The list has to be closed on entry, because this tap toggles it and would otherwise close
    // it.
    driver_.tap("全部品牌");
    driver_.pump();
    auto brand = screen.cateTableView()->cellForRowAtIndexPath(kit::IndexPath::forRow(row, 0));
    // A failed ASSERT returns from this helper only, so the calling test carries on with the brand
    // unchanged.
    ASSERT_TRUE(brand);
    driver_.tap(brand);
    settleAllBut(held);
  }
  static std::string arrow(GoodsViewController& screen) {
    return imageName(screen.goodsSelectedView()->scoreButton()->imageForState(kit::ControlState::Normal));
  }

  std::string failing_, refused_, slow_;
};

TEST_F(GoodsCatalogueTest, TheFirstPageOfAllBrandsInTheServersOrder) {
  auto screen = open<GoodsViewController>();
  EXPECT_EQ(screen->title(), "产品列表");
  EXPECT_EQ(requestsTo("category").size(), 1u);
  auto first = requestsTo("goods");
  ASSERT_EQ(first.size(), 1u);
  // Both sides are sorted, so the order of the parameters doesn't matter. With nothing chosen, the
  // category, sort and order are still sent, as empty text.
  EXPECT_EQ(sorted(first[0].query), sorted({{"token", kToken}, {"category", ""}, {"sort", ""}, {"order", ""},
                                            {"page", "1"}, {"not_sku", "0"}}));
  EXPECT_EQ(rows(*screen), (CatalogueKeys{"///1"}));
  auto cell = std::dynamic_pointer_cast<GoodsCell>(screen->goodsTableView()->cellForRowAtIndexPath(kit::IndexPath::forRow(0, 0)));
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->goodsBrandLabel()->text(), "品牌：芸汐");
  // The reply's "12.5" is filled up to two decimals.
  EXPECT_EQ(cell->goodsPriceLabel()->text(), "￥12.50");
  // The reply's picture address is empty, which leaves the default picture in the cell.
  EXPECT_EQ(imageName(cell->goodsImage()), "default_drugs");
  EXPECT_TRUE(driver_.isShown("全部品牌"));
  EXPECT_TRUE(driver_.isShown("价格"));
  EXPECT_FALSE(driver_.isShown("库存")) << "no stock sort";
  EXPECT_EQ(arrow(*screen), "orderbydown@2x");
}

TEST_F(GoodsCatalogueTest, TheBrandListOpensOverTheDimmedLayerAndAChoiceFilters) {
  auto screen = open<GoodsViewController>();
  EXPECT_TRUE(screen->cateTableView()->isHidden());
  driver_.tap("全部品牌");
  driver_.pump();
  EXPECT_FALSE(screen->cateTableView()->isHidden());
  EXPECT_FALSE(screen->cateBlackView()->isHidden());
  EXPECT_EQ(screen->cateTableView()->frame().height(), 150.0);
  auto firstBrand = screen->cateTableView()->cellForRowAtIndexPath(kit::IndexPath::forRow(0, 0));
  ASSERT_TRUE(firstBrand);
  EXPECT_EQ(firstBrand->textLabel()->text(), "芸汐");
  EXPECT_EQ(firstBrand->accessoryType(), kit::TableViewCellAccessoryType::Checkmark) << "before any choice";
  // The list is only 150 high, so a tap this far down reaches the layer and not a brand.
  driver_.tapAt(kit::Point{187, 500});  // the dimmed layer over the goods
  driver_.pump();
  EXPECT_FALSE(screen->cateBlackView()->isHidden()) << "the layer takes the tap and closes nothing";
  EXPECT_EQ(driver_.topScreen(), screen);
  driver_.tap("全部品牌");
  driver_.pump();
  EXPECT_TRUE(screen->cateTableView()->isHidden());
  EXPECT_TRUE(screen->cateBlackView()->isHidden());
  EXPECT_EQ(asked().size(), 1u) << "the toggle loads nothing";

  chooseBrand(*screen, 1);
  EXPECT_EQ(screen->cId(), "6");
  EXPECT_EQ(screen->selectCellIndex(), 1);
  EXPECT_TRUE(screen->cateTableView()->isHidden());
  // A choice starts again at page 1 and its rows replace the old ones instead of following them.
  EXPECT_EQ(asked(), (CatalogueKeys{"///1", "6///1"}));
  EXPECT_EQ(rows(*screen), (CatalogueKeys{"6///1"}));
  driver_.tap("全部品牌");
  driver_.pump();
  EXPECT_EQ(screen->cateTableView()->cellForRowAtIndexPath(kit::IndexPath::forRow(1, 0))->accessoryType(),
            kit::TableViewCellAccessoryType::Checkmark);
  EXPECT_EQ(screen->cateTableView()->cellForRowAtIndexPath(kit::IndexPath::forRow(0, 0))->accessoryType(),
            kit::TableViewCellAccessoryType::None);
  // The list is open again at this point. Asking for page 2 shows that opening it neither set the
  // page back nor moved it on.
  pullUp(*screen);
  EXPECT_EQ(asked().back(), "6///2") << "the toggle left the page alone";
}

// Each price tap flips the direction, ascending first. The third tap returns to ascending and not
// to the server's own order.
TEST_F(GoodsCatalogueTest, PriceTapsSortAscendingThenDescendingAndKeepTheBrand) {
  auto screen = open<GoodsViewController>();
  chooseBrand(*screen, 0);
  driver_.tap("价格");
  settle();
  EXPECT_EQ(asked().back(), "5/price/asc/1");
  EXPECT_EQ(arrow(*screen), "orderbydown@2x");
  // The ascending arrow is the same picture as before any sort, so the selected state is checked
  // as well.
  EXPECT_TRUE(screen->goodsSelectedView()->scoreButton()->isSelected());
  driver_.tap("价格");
  settle();
  EXPECT_EQ(asked().back(), "5/price/desc/1");
  EXPECT_EQ(arrow(*screen), "orderbyUp@2x");
  driver_.tap("价格");
  settle();
  EXPECT_EQ(asked().back(), "5/price/asc/1");
  chooseBrand(*screen, 1);
  EXPECT_EQ(asked().back(), "6/price/asc/1") << "a brand keeps the price order";
  EXPECT_EQ(rows(*screen), (CatalogueKeys{"6/price/asc/1"}));
}

// The page number moves on only when a page has arrived. After page 1, a failure and a refusal
// both leave page 2 as the next one, so "///2" is asked three times and appears once in the rows.
TEST_F(GoodsCatalogueTest, APageThatDidNotArriveIsAskedAgainAndALateOldReplyIsDropped) {
  auto screen = open<GoodsViewController>();
  failing_ = "///2";
  pullUp(*screen);
  EXPECT_EQ(lastMessage(), "网络出错了");
  failing_.clear();
  refused_ = "///2";
  pullUp(*screen);
  refused_.clear();
  pullUp(*screen);
  EXPECT_EQ(asked(), (CatalogueKeys{"///1", "///2", "///2", "///2"}));
  EXPECT_EQ(rows(*screen), (CatalogueKeys{"///1", "///2"}));

  slow_ = "///3";
  // The count is taken before the pull so that the wait below ends when the request for page 3 has
  // reached the server. Changing the brand earlier could overtake that request, and no late reply
  // would be tested.
  const std::size_t before = server_.requestCount();
  driver_.pullUp(screen->goodsTableView());
  ASSERT_TRUE(server_.waitForRequests(before + 1));
  // One reply is still held, so settling must leave that one out or it would wait for a reply
  // nobody has released.
  chooseBrand(*screen, 0, 1);
  releaseHeldAndSettle();  // the previous brand's page 3 arrives last
  EXPECT_EQ(rows(*screen), (CatalogueKeys{"5///1"})) << "the previous brand's late page is dropped";
  // The dropped page 3 must not touch the page number either: after "5///1" comes "5///2".
  pullUp(*screen);
  EXPECT_EQ(asked().back(), "5///2");
}

TEST_F(GoodsCatalogueTest, AGoodsOpensItsDetailFilledFromTheReplyAndTheFilterHoldsOnReturn) {
  auto screen = open<GoodsViewController>();
  chooseBrand(*screen, 1);
  driver_.tap("价格");
  settle();
  // The fields mix numbers and text, as in the number 88 beside the text "128.00", and the labels
  // below show each as it came, without filling up decimals.
  reply("GET", "goods/info",
        done({{"id", "41"},
              {"goods_img", ""},
              {"name", "面霜"},
              {"brief", 120},
              {"user_price", 88},
              {"price", "128.00"},
              {"detail", "<p>一</p><p>二<br>三</p>"},
              {"sku", kit::Json::array({{{"id", "7"}, {"name", "50ml"}, {"goods_number", 3}}})},
              {"num", 30}}));
  EXPECT_EQ(progressWhile([&] { driver_.tap("6/price/asc/1"); }), "加载中...");
  auto detail = driver_.topScreenAs<GoodsDetailViewController>();
  ASSERT_TRUE(detail);
  // The tapped row came with the third goods request (first page, brand, price), so its id is 40 +
  // 2 = 42. The reply says 41, and the detail keeps the reply's id.
  EXPECT_EQ(requestsTo("goods/info").back().queryValue("goods_id"), "42");
  EXPECT_EQ(detail->goodsId(), "41");
  EXPECT_EQ(detail->titleLabel()->text(), "面霜");
  EXPECT_EQ(detail->descriptionLabel()->text(), "120");
  EXPECT_EQ(detail->priceLabel()->text(), "订货价 ￥88");
  ASSERT_TRUE(detail->priceLabel()->attributedText());
  const auto& price = *detail->priceLabel()->attributedText();
  // Positions count characters: 0 to 2 are the title, 3 the space, 4 the currency sign and 5 the
  // first digit. The red starts at 3 and the size 14 font at 5.
  EXPECT_FALSE(price.attributesAt(2).color) << "\"订货价\" keeps the label's colour";
  EXPECT_EQ(price.attributesAt(3).color, kit::Color::rgb(255, 66, 66));
  EXPECT_FALSE(price.attributesAt(4).font);
  ASSERT_TRUE(price.attributesAt(5).font);
  EXPECT_EQ(price.attributesAt(5).font->pointSize(), 14);
  EXPECT_EQ(detail->rPriceLabel()->text(), "零售价 ￥128.00");
  // The end of a paragraph gives two line breaks and a <br> gives one. The breaks after the last
  // paragraph are cut off.
  EXPECT_EQ(detail->productDetailLabel()->text(), "一\n\n二\n三");
  EXPECT_EQ(detail->selectSizeView()->goodsTitleLabel()->text(), "订货价 ￥88");
  // The 30 is the goods' own "num", not the 3 in stock for its single size.
  EXPECT_EQ(detail->selectSizeView()->inventoryLabel()->text(), "库存 30件");
  EXPECT_EQ(detail->selectSizeView()->sizeButtons().size(), 1u);

  driver_.tapBack();
  EXPECT_EQ(screen->cId(), "6");
  EXPECT_EQ(screen->priceSort(), "price");
  // Despite its name, inventorySort holds the direction of the price order here.
  EXPECT_EQ(screen->inventorySort(), "asc");
  pullUp(*screen);
  EXPECT_EQ(asked().back(), "6/price/asc/2") << "the filter and order hold after the detail";
}

TEST_F(GoodsCatalogueTest, ADetailThatDidNotComeOpensNothing) {
  auto screen = open<GoodsViewController>();
  struct Case {
    const char* name;
    TestServer::Reply answer;
    const char* message;
  };
  // A refusal opens nothing even when it carries a result, and an accepted reply with an empty
  // list opens nothing without a word.
  const Case cases[] = {
      {"refused", {200, "application/json", refused("商品已下架").dump(), 0}, "商品已下架"},
      {"refused, with a result", {200, "application/json", refused("商品已下架", {{"id", 0}}).dump(), 0}, "商品已下架"},
      {"no goods", {200, "application/json", R"({"done":true,"result":[]})", 0}, ""},
      {"failed", {500, "application/json", "{}", 0}, "网络出错了"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    reply("GET", "goods/info", c.answer);
    driver_.tap("///1");
    settle();
    EXPECT_EQ(lastMessage(), c.message);
    EXPECT_EQ(driver_.topScreen(), screen);
    // The message has to be gone before the next case, since the case without goods expects none
    // after two that showed one.
    driver_.advance(3);
  }
}

}  // namespace
}  // namespace lz::test
