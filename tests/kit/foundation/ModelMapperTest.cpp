/*
 * Checks kit::mapObject and kit::mapList, which turn parsed JSON into C++ records. Each sample
 * record hands over a table tying JSON keys to members, and GoodsLine also has a didMap hook that
 * runs once its fields are filled. The tests follow values through the table into the members:
 * conversions, defaults, nested records and lists. A wrong kind inside a record is tolerated,
 * whereas a wrong outermost shape yields an empty result and an error text.
 */
#include "kit/foundation/ModelMapper.h"

#include <gtest/gtest.h>

namespace {

using kit::Json;

struct GoodsLine {
  std::string goodsId;
  std::string name;
  std::string brandName;
  // Price and quantity start at -1, so a missing key (-1 stays) can be told from text that reads
  // as 0.
  double price = -1;
  int quantity = -1;
  bool onSale = false;
  std::vector<std::string> tags;
  Json extra;
  std::string display;  // made after mapping
  int didMapCalls = 0;

  // The local static is built at the first call and then shared. The second text of an entry is
  // what is looked up in the JSON: goods_id fills goodsId, and brand.name steps into the brand
  // object.
  static const kit::ModelTable<GoodsLine>& modelTable() {
    static const auto table = kit::ModelTable<GoodsLine>()
                                  .map("goodsId", "goods_id", &GoodsLine::goodsId)
                                  .map("name", "name", &GoodsLine::name)
                                  .map("brandName", "brand.name", &GoodsLine::brandName)
                                  .map("price", "price", &GoodsLine::price)
                                  .map("quantity", "quantity", &GoodsLine::quantity)
                                  .map("onSale", "on_sale", &GoodsLine::onSale)
                                  .map("tags", "tags", &GoodsLine::tags)
                                  .map("extra", "extra", &GoodsLine::extra);
    return table;
  }
  // Needs name and quantity to be filled already. The source is this record's own JSON object, so
  // it can tell a missing price from a given one.
  void didMap(const Json& source) {
    ++didMapCalls;
    display = name + " x" + std::to_string(quantity) + (source.contains("price") ? "" : " (no price)");
  }
};

struct Order {
  std::string orderId;
  long long total = 0;
  GoodsLine first;
  std::vector<GoodsLine> lines;

  static const kit::ModelTable<Order>& modelTable() {
    static const auto table = kit::ModelTable<Order>()
                                  .map("orderId", "id", &Order::orderId)
                                  .map("total", "total", &Order::total)
                                  .map("first", "first", &Order::first)
                                  .map("lines", "goods", &Order::lines);
    return table;
  }
};

TEST(ModelMapper, MapsOneObjectThroughItsTable) {
  Json reply = kit::parseJson(R"({
    "goods_id": 12, "name": "岚芷面霜", "brand": {"name": "岚芷"}, "price": "19.90",
    "quantity": "3", "on_sale": "1", "tags": ["new", 5, null], "extra": {"k": [1]}, "unused": 1
  })");
  auto goods = kit::mapObject<GoodsLine>(reply);
  ASSERT_TRUE(goods);
  EXPECT_EQ(goods->goodsId, "12");
  EXPECT_EQ(goods->name, "岚芷面霜");
  EXPECT_EQ(goods->brandName, "岚芷");
  EXPECT_DOUBLE_EQ(goods->price, 19.9);
  EXPECT_EQ(goods->quantity, 3);
  EXPECT_TRUE(goods->onSale);
  // The number becomes text and the null an empty text, so the list keeps its three places.
  EXPECT_EQ(goods->tags, (std::vector<std::string>{"new", "5", ""}));
  EXPECT_EQ(goods->extra, Json({{"k", {1}}}));
  EXPECT_EQ(goods->didMapCalls, 1);
  EXPECT_EQ(goods->display, "岚芷面霜 x3");
}

TEST(ModelMapper, NumbersAndTextsReadAlikeIntoTextFields) {
  struct Case {
    Json id;
    std::string expected;
  };
  // Text passes through untouched ("12.50" keeps its zero), while a whole number loses its
  // fraction, so 3.0 becomes "3". Booleans become "1" and "0", and an array its JSON text.
  const Case cases[] = {
      {12, "12"}, {"12", "12"}, {12.5, "12.5"}, {"12.50", "12.50"}, {3.0, "3"}, {true, "1"}, {false, "0"},
      {Json::array({1}), "[1]"},
  };
  for (const auto& c : cases) {
    auto goods = kit::mapObject<GoodsLine>(Json{{"goods_id", c.id}});
    ASSERT_TRUE(goods);
    EXPECT_EQ(goods->goodsId, c.expected) << c.id.dump();
  }
}

TEST(ModelMapper, MissingNullAndWrongKindsLeaveDefaultsOrZero) {
  auto goods = kit::mapObject<GoodsLine>(
      Json{{"name", nullptr}, {"quantity", "many"}, {"brand", "not an object"}, {"tags", "not a list"}});
  ASSERT_TRUE(goods);
  EXPECT_EQ(goods->name, "");
  EXPECT_EQ(goods->quantity, 0);  // "many" reads as 0
  EXPECT_EQ(goods->price, -1);    // missing: default kept
  EXPECT_EQ(goods->brandName, "");
  EXPECT_TRUE(goods->tags.empty());
  EXPECT_TRUE(goods->extra.is_null());
  EXPECT_EQ(goods->display, " x0 (no price)");
}

TEST(ModelMapper, NestedRecordsAndListsOfRecords) {
  Json reply = kit::parseJson(R"({
    "id": 900, "total": "250",
    "first": {"goods_id": "g1", "quantity": 1},
    "goods": [{"goods_id": "g1", "quantity": 1}, "junk", {"goods_id": "g2", "quantity": 2.9}]
  })");
  auto order = kit::mapObject<Order>(reply);
  ASSERT_TRUE(order);
  EXPECT_EQ(order->orderId, "900");
  EXPECT_EQ(order->total, 250);
  EXPECT_EQ(order->first.goodsId, "g1");
  EXPECT_EQ(order->first.didMapCalls, 1);
  // "junk" is skipped, so g2 moves up to index 1. Stopping here on a wrong size keeps lines[1]
  // below within bounds.
  ASSERT_EQ(order->lines.size(), 2u) << "an element that is no object is left out";
  EXPECT_EQ(order->lines[1].goodsId, "g2");
  // The fraction is cut off, not rounded: 2.9 reads as 2.
  EXPECT_EQ(order->lines[1].quantity, 2);
  EXPECT_EQ(order->lines[1].didMapCalls, 1);

  auto odd = kit::mapObject<Order>(Json{{"first", 5}, {"goods", Json::object()}});
  ASSERT_TRUE(odd);
  EXPECT_EQ(odd->first.goodsId, "");
  EXPECT_TRUE(odd->lines.empty());
}

TEST(ModelMapper, MapsAList) {
  Json list = kit::parseJson(R"([{"goods_id": 1, "name": "a"}, {"goods_id": "2", "name": "b"}])");
  auto goods = kit::mapList<GoodsLine>(list);
  ASSERT_TRUE(goods);
  ASSERT_EQ(goods->size(), 2u);
  EXPECT_EQ((*goods)[0].goodsId, "1");
  EXPECT_EQ((*goods)[1].name, "b");
  EXPECT_EQ(kit::mapList<GoodsLine>(Json::array())->size(), 0u);
}

TEST(ModelMapper, MisShapedInputGivesAnErrorNotAnException) {
  struct Case {
    const char* what;
    Json input;
    bool asList;
  };
  // Here "{}" is a JSON text, not an object, and nullptr a JSON null. The last case is stricter
  // than a list inside a record: one element that is no object fails the whole list instead of
  // being skipped.
  const Case cases[] = {
      {"object expected, list given", Json::array({Json::object()}), false},
      {"object expected, text given", "{}", false},
      {"object expected, nothing given", nullptr, false},
      {"list expected, object given", Json::object(), true},
      {"list expected, number given", 3, true},
      {"list with an element that is no object", Json::array({Json::object(), 1}), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    bool mapped = c.asList ? kit::mapList<GoodsLine>(c.input, &error).has_value()
                           : kit::mapObject<GoodsLine>(c.input, &error).has_value();
    EXPECT_FALSE(mapped);
    EXPECT_FALSE(error.empty());
  }
  EXPECT_FALSE(kit::mapObject<GoodsLine>(Json::array()));  // no error text asked for
}

}  // namespace
