/*
 * These tests map an order reply into an order record with its goods lines and check how each
 * value is converted. One full reply serves the first two tests, while small hand-written replies
 * cover goods of the wrong shape and absent or null values. The lines also carry a code list that
 * does not come from the reply, and it must be separate for each line.
 */
#include "orders/records/OrderModel.h"

#include <gtest/gtest.h>

namespace {

// Parsed anew on each call, so no test sees another's changes. The figures agree with each other:
// 3 x 30.00 + 1 x 20.5 = 110.50 for the goods, and 10.00 freight makes 120.50. Both lines share
// goods id 11 but differ in price and count.
kit::Json orderReply() {
  return kit::Json::parse(R"({
    "id": 501, "order_sn": "LZ2017050101", "user_id": 7, "consignor_id": 3,
    "order_price": "120.50", "freight_price": "10.00", "goods_price": "110.50", "goods_number": 4,
    "status": 2, "status_text": "待发货", "is_pay": 1, "consignee_name": "王五",
    "order_address": "杭州市西湖区", "is_agent": 1, "to_agent_order_id": 88, "to_agent_order_sn": "LZ88",
    "from_agent_order_id": 77, "from_agent_order_sn": "LZ77", "first_order": 1, "upgrade_order": 0,
    "created_at": "2017-05-01 10:00:00", "is_prepay": 1, "consignor_mobile": "13800000000",
    "is_new": 1, "express": "顺丰", "consignee_mobile": "13900000000", "is_drop_shipping": 0,
    "order_goods": [
      {"goods_id": 11, "goods_name": "面霜", "goods_number": 3, "goods_price": "30.00",
       "goods_img": "http://img/11.jpg", "category_name": "岚芷", "goods": {"id": 11}},
      {"goods_id": 11, "goods_name": "面霜", "goods_number": "1", "goods_price": 20.5,
       "goods_img": "http://img/11.jpg", "category_name": "岚芷"}
    ]
  })");
}

TEST(OrderModelTest, EveryKeyOfTheOrderAndItsLinesMaps) {
  auto order = kit::mapObject<lz::OrderModel>(orderReply());
  ASSERT_TRUE(order);
  EXPECT_EQ(order->orderId, "501");
  EXPECT_EQ(order->orderNo, "LZ2017050101");
  EXPECT_EQ(order->userId, "7");
  EXPECT_EQ(order->consignorId, "3");
  EXPECT_EQ(order->orderPrice, "120.50");
  EXPECT_EQ(order->shippingPrice, "10.00");
  EXPECT_EQ(order->goodsPrice, "110.50");
  // The order's total count is text in the record, even though it is sent as the number 4.
  EXPECT_EQ(order->goodsNumber, "4");
  EXPECT_EQ(order->status, 2);
  EXPECT_EQ(order->statusText, "待发货");
  EXPECT_EQ(order->ispay, 1);
  EXPECT_EQ(order->consigneeName, "王五");
  EXPECT_EQ(order->orderAddress, "杭州市西湖区");
  EXPECT_EQ(order->isAgent, 1);
  EXPECT_EQ(order->toAgentOrderId, "88");
  EXPECT_EQ(order->toAgentOrderNo, "LZ88");
  // This id is an integer, while toAgentOrderId just above is text, so the two cannot be compared
  // directly.
  EXPECT_EQ(order->fromAgentOrderId, 77);
  EXPECT_EQ(order->fromAgentOrderNo, "LZ77");
  EXPECT_EQ(order->firstOrder, 1);
  EXPECT_EQ(order->upgradeOrder, 0);
  EXPECT_EQ(order->createdAt, "2017-05-01 10:00:00");
  EXPECT_EQ(order->isPrepay, 1);
  EXPECT_EQ(order->consignorMobile, "13800000000");
  EXPECT_EQ(order->isNew, 1);
  EXPECT_EQ(order->express, "顺丰");
  EXPECT_EQ(order->consigneeMobile, "13900000000");

  // Checked with ASSERT because the indexing below would run past the end of a shorter list.
  ASSERT_EQ(order->items.size(), 2u);
  const auto& line = order->items[0];
  EXPECT_EQ(line.goodsId, "11");
  EXPECT_EQ(line.name, "面霜");
  EXPECT_EQ(line.num, "3");
  EXPECT_EQ(line.price, "30.00");
  EXPECT_EQ(line.pic, "http://img/11.jpg");
  EXPECT_EQ(line.brand, "岚芷");
  EXPECT_EQ(order->items[1].num, "1") << "a count sent as text reads like one sent as a number";
  EXPECT_EQ(order->items[1].price, "20.5");
}

// Both lines describe goods 11, so a list shared between lines, or looked up by goods id, would
// show the code in both.
TEST(OrderModelTest, EveryLineGetsItsOwnEmptyCodeList) {
  auto order = kit::mapObject<lz::OrderModel>(orderReply());
  ASSERT_TRUE(order);
  ASSERT_EQ(order->items.size(), 2u);
  EXPECT_TRUE(order->items[0].QRArray.empty());
  EXPECT_TRUE(order->items[1].QRArray.empty());

  order->items[0].QRArray.push_back({{"qrCode", "A1"}, {"num", "1"}, {"isOld", "0"}});
  EXPECT_TRUE(order->items[1].QRArray.empty()) << "two lines of the same goods share no list";

  // The second mapping runs after a code was added to the first order, so it would catch a list
  // that outlives its order.
  auto again = kit::mapObject<lz::OrderModel>(orderReply());
  EXPECT_TRUE(again->items[0].QRArray.empty()) << "a fresh order starts with empty lists";
}

// Bad goods cost only the lines: the order itself still maps and keeps its id. In the last case
// one element is not an object, which drops the valid line with goods id 1 as well.
TEST(OrderModelTest, GoodsThatAreNotAListOfObjectsGiveNoLines) {
  const char* cases[] = {
      R"({"id": 1})",
      R"({"id": 1, "order_goods": null})",
      R"({"id": 1, "order_goods": []})",
      R"({"id": 1, "order_goods": {"goods_id": 1}})",
      R"({"id": 1, "order_goods": "none"})",
      R"({"id": 1, "order_goods": [{"goods_id": 1}, 5]})",
  };
  for (const char* text : cases) {
    auto order = kit::mapObject<lz::OrderModel>(kit::Json::parse(text));
    ASSERT_TRUE(order) << text;
    EXPECT_TRUE(order->items.empty()) << text;
    EXPECT_EQ(order->orderId, "1") << text;
  }
}

// Integer fields fall back to 0 both for a null, as in from_agent_order_id, and for an absent key,
// as in is_agent. The text "3" still reads as 3.
TEST(OrderModelTest, MissingOrNullNumbersReadAsZeroAndNumbersOrTextsReadAlike) {
  auto bare = kit::mapObject<lz::OrderModel>(kit::Json::parse(R"({"from_agent_order_id": null, "status": "3"})"));
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->fromAgentOrderId, 0);
  EXPECT_EQ(bare->isAgent, 0);
  EXPECT_EQ(bare->status, 3);
  EXPECT_EQ(bare->orderId, "") << "an absent id is the empty text, never \"(null)\"";

  // The same order is sent once with texts and once with numbers. Comparing the two records proves
  // that neither form leaks through, for instance as "12.500000".
  auto asText = kit::mapObject<lz::OrderModel>(kit::Json::parse(R"({"id": "501", "order_price": "12.5"})"));
  auto asNumber = kit::mapObject<lz::OrderModel>(kit::Json::parse(R"({"id": 501, "order_price": 12.5})"));
  EXPECT_EQ(asText->orderId, asNumber->orderId);
  EXPECT_EQ(asText->orderPrice, asNumber->orderPrice);
}

}  // namespace
