/*
 * These tests map the replies about subordinates, performance and sale goods into their records.
 * Two subordinate records are fed the same reply and share most of their checks through one
 * template, which leaves the count that each reads from a different key to be checked apart. The
 * joined brand names are tested over a table of replies, since their text is built from a list
 * rather than read from a key.
 */
#include "team/records/ParentUserListModel.h"
#include "team/records/PerformanceReportModel.h"
#include "team/records/SaleGoodsModel.h"
#include "team/records/StockUserListModel.h"

#include <gtest/gtest.h>

namespace {

// Builds a full reply whose brand_name is the given JSON text. The two counts, 6 and 9, differ on
// purpose, so that a record reading the wrong one is noticed.
kit::Json subordinateReply(const char* brands) {
  auto reply = kit::Json::parse(R"({
    "id": 42, "cid": "330100199001010011", "cid_name": "李四", "level": "3", "openid": "LZ-42",
    "portrait": "http://img/42.jpg", "wechat_id": "wx42", "wechat_name": "四哥", "brand": "岚芷",
    "mobile": "13700000000", "province": 11, "city": 1101, "area": 110101, "now_address": "北京",
    "parent_name": "张三", "stock_name": "北京仓", "level_name": "一级", "stock_level": "2",
    "province_name": "北京市", "city_name": "北京市", "area_name": "东城区",
    "parentUserCount": 6, "stockUserCount": 9, "created_at": "2017-01-01"
  })");
  auto brandList = kit::parseJson(brands);
  // Text that is not JSON, such as "(missing)", leaves the key out altogether, whereas "null"
  // parses and adds the key with a null value. That is how one parameter covers both cases.
  if (!brandList.is_discarded()) reply["brand_name"] = brandList;
  return reply;
}

// A template, so that one set of checks runs on both record types; each must offer these fields
// under the same names.
template <class Record>
void expectSharedFields(const Record& r) {
  EXPECT_EQ(r.parentUserId, "42");
  EXPECT_EQ(r.cid, "330100199001010011");
  EXPECT_EQ(r.cidName, "李四");
  // The level is converted from the text "3" to an integer, but stockLevel below stays the text
  // "2".
  EXPECT_EQ(r.level, 3);
  EXPECT_EQ(r.openid, "LZ-42");
  EXPECT_EQ(r.portrait, "http://img/42.jpg");
  EXPECT_EQ(r.wechatId, "wx42");
  EXPECT_EQ(r.wechatName, "四哥");
  EXPECT_EQ(r.brand, "岚芷");
  EXPECT_EQ(r.mobile, "13700000000");
  EXPECT_EQ(r.province, "11");
  EXPECT_EQ(r.city, "1101");
  EXPECT_EQ(r.area, "110101");
  EXPECT_EQ(r.nowAddress, "北京");
  EXPECT_EQ(r.parentName, "张三");
  EXPECT_EQ(r.stockName, "北京仓");
  EXPECT_EQ(r.levelName, "一级");
  EXPECT_EQ(r.stockLevel, "2");
  EXPECT_EQ(r.provinceName, "北京市");
  EXPECT_EQ(r.cityName, "北京市");
  EXPECT_EQ(r.areaName, "东城区");
}

// Each count is filled from the key bearing the other record's name, and the expectations hold
// that crossing in place. Matching the keys to the field names would swap 6 and 9.
TEST(SubordinateRecordsTest, BothRecordsMapEveryKeyAndReadTheirCountFromTheCrossedKey) {
  auto reply = subordinateReply(R"([{"name": "A", "logo": "http://img/a.png"}])");
  auto direct = kit::mapObject<lz::StockUserListModel>(reply);
  auto other = kit::mapObject<lz::ParentUserListModel>(reply);
  ASSERT_TRUE(direct);
  ASSERT_TRUE(other);
  expectSharedFields(*direct);
  expectSharedFields(*other);
  EXPECT_EQ(direct->stockUserCount, "6") << "read from parentUserCount";
  EXPECT_EQ(other->parentUserCount, "9") << "read from stockUserCount";
  ASSERT_EQ(direct->brandName.size(), 1u);
  EXPECT_EQ(direct->brandName[0].name, "A");
  EXPECT_EQ(direct->brandName[0].logo, "http://img/a.png");
  EXPECT_EQ(other->brandName[0].logo, "http://img/a.png");

  // With only the key that matches the field name present, the count stays empty: there is no
  // fallback from one key to the other.
  auto onlyOwnName = kit::Json::parse(R"({"stockUserCount": 9})");
  EXPECT_EQ(kit::mapObject<lz::StockUserListModel>(onlyOwnName)->stockUserCount, "");
  auto onlyOtherName = kit::Json::parse(R"({"parentUserCount": 6})");
  EXPECT_EQ(kit::mapObject<lz::ParentUserListModel>(onlyOtherName)->parentUserCount, "");
}

// A brand without a name still takes its place as an empty text, so A, nameless, C gives "A,,C".
// An empty list, a null and an absent key all give the empty text, and no comma trails the last
// name.
TEST(SubordinateRecordsTest, BrandNamesJoinWithABareComma) {
  struct Case {
    const char* brands;
    const char* joined;
  };
  const Case cases[] = {
      {R"([{"name": "A"}, {"name": "B"}, {"name": "C"}])", "A,B,C"},
      {R"([{"name": "A"}])", "A"},
      {R"([])", ""},
      {R"(null)", ""},
      {"(missing)", ""},
      {R"([{"name": "A"}, {"logo": "x"}, {"name": "C"}])", "A,,C"},
  };
  for (const auto& c : cases) {
    auto reply = subordinateReply(c.brands);
    EXPECT_EQ(kit::mapObject<lz::StockUserListModel>(reply)->brandNameString, c.joined) << c.brands;
    EXPECT_EQ(kit::mapObject<lz::ParentUserListModel>(reply)->brandNameString, c.joined) << c.brands;
  }
}

// The reply also holds total_income_money with another value, so a mapping that accepted the
// snake-case spelling could overwrite "100.00". The count is sent as the number 3 and read as "3".
TEST(PerformanceReportModelTest, EveryCamelCaseKeyMapsAndTheCountReadsAsText) {
  auto report = kit::mapObject<lz::PerformanceReportModel>(kit::Json::parse(R"({
    "userId": 7, "totalIncomeMoney": "100.00", "totalSpendMoney": "50.00", "totalTopUpMoney": "20.00",
    "totalRebateMoney": "5.00", "totalWithdrawMoney": "1.00", "totalParentChildCount": 3,
    "totalParentChildMoney": "300.00", "totalOrderMoney": "400.00", "totalSaleMoney": "60.00",
    "total_income_money": "wrong key"
  })"));
  ASSERT_TRUE(report);
  EXPECT_EQ(report->userId, "7");
  EXPECT_EQ(report->totalIncomeMoney, "100.00");
  EXPECT_EQ(report->totalSpendMoney, "50.00");
  EXPECT_EQ(report->totalTopUpMoney, "20.00");
  EXPECT_EQ(report->totalRebateMoney, "5.00");
  EXPECT_EQ(report->totalWithdrawMoney, "1.00");
  EXPECT_EQ(report->totalParentChildCount, "3");
  EXPECT_EQ(report->totalParentChildMoney, "300.00");
  EXPECT_EQ(report->totalOrderMoney, "400.00");
  EXPECT_EQ(report->totalSaleMoney, "60.00");
}

// The reply offers num as 9 and the record must still start at 0, so num has to stay out of the
// key mapping while the other three keys are read.
TEST(SaleGoodsModelTest, KeyedPropertiesMapAndTheQuantityStartsAtZero) {
  auto goods = kit::mapList<lz::SaleGoodsModel>(kit::Json::parse(R"([
    {"id": 5, "goods_img": "http://img/5.jpg", "name": "面霜", "num": 9}
  ])"));
  ASSERT_TRUE(goods);
  ASSERT_EQ(goods->size(), 1u);
  EXPECT_EQ((*goods)[0].goodsId, "5");
  EXPECT_EQ((*goods)[0].image, "http://img/5.jpg");
  EXPECT_EQ((*goods)[0].goodsName, "面霜");
  EXPECT_EQ((*goods)[0].num, 0) << "the quantity is the phone's own";
}

}  // namespace
