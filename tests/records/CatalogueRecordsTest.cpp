// The records of goods, delivery and content replies.
#include "content/records/ArticleCategoryModel.h"
#include "content/records/ArticleModel.h"
#include "content/records/MessageModel.h"
#include "content/records/VideoCategoryModel.h"
#include "content/records/VideoModel.h"
#include "delivery/records/CityModel.h"
#include "delivery/records/DeliveryModel.h"
#include "delivery/records/RegionModel.h"
#include "goods/records/FirstGoodsModel.h"
#include "goods/records/ShopCartModel.h"

#include <gtest/gtest.h>

namespace {

// The reply carries isSelect as true and the line still comes out unselected, so the flag must
// stay out of the key mapping. The quantity takes the opposite route to the ids: the text "2"
// becomes the number 2, while the ids 21, 11 and 7 become text.
TEST(ShopCartModelTest, EveryKeyMapsAndFreshLinesAreUnselected) {
  auto lines = kit::mapList<lz::ShopCartModel>(kit::Json::parse(R"([
    {"id": 21, "created_at": "2017-05-01 09:00:00", "number": "2", "goods_id": 11, "user_id": 7,
     "goods": {"goods_img": "http://img/11.jpg", "name": "面霜", "weight": 250, "user_price": "30.00"},
     "isSelect": true}
  ])"));
  // ASSERT ends the test here. EXPECT would carry on and dereference an empty result on the next
  // line.
  ASSERT_TRUE(lines);
  const auto& line = (*lines)[0];
  EXPECT_EQ(line.shopCartId, "21");
  EXPECT_EQ(line.cTime, "2017-05-01 09:00:00");
  EXPECT_EQ(line.num, 2);
  EXPECT_EQ(line.goodsId, "11");
  EXPECT_EQ(line.vipId, "7");
  // The nested goods are kept as JSON, so each value has the type the reply gave it: the price is
  // read with a text default and the weight with a numeric one.
  EXPECT_EQ(line.goodsModel.value("user_price", ""), "30.00");
  EXPECT_EQ(line.goodsModel.value("weight", 0), 250);
  EXPECT_FALSE(line.isSelect);
}

// Mapping a list is all or nothing. The first element alone would map, yet the text beside it
// empties the whole result, so callers never get a shortened list.
TEST(ShopCartModelTest, AListWithALineThatIsNotAnObjectMapsToNothing) {
  EXPECT_FALSE(kit::mapList<lz::ShopCartModel>(kit::Json::parse(R"([{"id": 1}, "x"])")));
  // A lone object is not treated as a list of one.
  EXPECT_FALSE(kit::mapList<lz::ShopCartModel>(kit::Json::parse(R"({"id": 1})")));
}

// The price is sent as the number 30 and must read "30", with no decimals added. The reply has no
// quantity, so num shows the record's own starting value.
TEST(FirstGoodsModelTest, EveryKeyMapsAndTheQuantityStartsAtZero) {
  auto goods = kit::mapObject<lz::FirstGoodsModel>(
      kit::Json::parse(R"({"id": 11, "goods_img": "http://img/11.jpg", "name": "面霜", "user_price": 30})"));
  ASSERT_TRUE(goods);
  EXPECT_EQ(goods->goodsId, "11");
  EXPECT_EQ(goods->image, "http://img/11.jpg");
  EXPECT_EQ(goods->goodsName, "面霜");
  EXPECT_EQ(goods->price, "30");
  EXPECT_EQ(goods->num, 0);
}

// Only the province level becomes typed fields. Cities and their areas stay as nested JSON, which
// is why the checks below index them by key and position.
TEST(RegionModelTest, AProvinceKeepsItsCitiesAsTheReplyGaveThem) {
  auto provinces = kit::mapList<lz::RegionModel>(kit::Json::parse(R"([
    {"id": 33, "name": "浙江省", "city": [{"id": 3301, "name": "杭州市", "area": [{"id": 330106, "name": "西湖区"}]},
                                          {"id": 3302, "name": "宁波市", "area": []}]},
    {"id": "11", "name": "北京市"}
  ])"));
  ASSERT_TRUE(provinces);
  ASSERT_EQ(provinces->size(), 2u);
  EXPECT_EQ((*provinces)[0].provinceId, "33") << "handed back with \"%@\"";
  EXPECT_EQ((*provinces)[0].provinceName, "浙江省");
  ASSERT_TRUE((*provinces)[0].city.is_array());
  // The area id is still the number 330106 here, whereas the province id above has been turned
  // into the text "33".
  EXPECT_EQ((*provinces)[0].city[0]["area"][0]["id"], 330106);
  // An empty list of areas stays an empty array, which differs from the null of a province sent
  // without cities.
  EXPECT_TRUE((*provinces)[0].city[1]["area"].empty());
  EXPECT_EQ((*provinces)[1].provinceId, "11");
  // Without a city key the field is null rather than an empty array, so code that walks the cities
  // must allow for null.
  EXPECT_TRUE((*provinces)[1].city.is_null());
}

// The ids come from the key "code" here, not from "id" as in the province records. The district is
// a single nested object that maps into a record of its own, not a list.
TEST(CityModelTest, CityAndItsDistrictMapFromTheirCodeKeys) {
  auto city = kit::mapObject<lz::CityModel>(
      kit::Json::parse(R"({"code": "3301", "name": "杭州市", "district": {"code": "330106", "name": "西湖区"}})"));
  ASSERT_TRUE(city);
  EXPECT_EQ(city->cityId, "3301");
  EXPECT_EQ(city->cityName, "杭州市");
  EXPECT_EQ(city->district.districtId, "330106");
  EXPECT_EQ(city->district.districtName, "西湖区");
}

// Ids become text while number and is_old become integers, whichever form they arrive in: "3"
// gives 3 and 501 gives "501".
TEST(DeliveryModelTest, EveryKeyMaps) {
  auto saved = kit::mapObject<lz::DeliveryModel>(kit::Json::parse(R"({
    "id": 1, "order_id": 501, "goods_id": 11, "goods_name": "面霜", "number": "3",
    "code": ["A1", "A2", 33], "is_old": 1, "created_at": "2017-05-01", "updated_at": "2017-05-02"
  })"));
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->delId, "1");
  EXPECT_EQ(saved->orderId, "501");
  EXPECT_EQ(saved->goods_id, "11");
  EXPECT_EQ(saved->goodsName, "面霜");
  EXPECT_EQ(saved->number, 3);
  // The codes may mix texts and numbers. Each element is converted on its own and the order is
  // kept, so the number 33 ends up as "33" in third place.
  EXPECT_EQ(saved->code, (std::vector<std::string>{"A1", "A2", "33"}));
  EXPECT_EQ(saved->isOld, 1);
  EXPECT_EQ(saved->created_at, "2017-05-01");
  EXPECT_EQ(saved->updated_at, "2017-05-02");
}

// Content records hold their ids as integers, unlike the goods and delivery records, whose ids are
// text. The category id is sent as "4" and must still equal the 4 that the article carries in
// article_category_id.
TEST(ContentRecordsTest, ArticleCategoryAndArticleMapEveryKey) {
  auto category = kit::mapObject<lz::ArticleCategoryModel>(kit::Json::parse(
      R"({"id": "4", "name": "公告", "description": "官方公告", "created_at": "c", "updated_at": "u"})"));
  ASSERT_TRUE(category);
  EXPECT_EQ(category->categoryId, 4);
  EXPECT_EQ(category->name, "公告");
  EXPECT_EQ(category->desc, "官方公告");
  EXPECT_EQ(category->createdAt, "c");
  EXPECT_EQ(category->updatedAt, "u");

  auto article = kit::mapObject<lz::ArticleModel>(kit::Json::parse(R"({
    "id": 9, "article_category_id": 4, "title": "新品上市", "pic": "http://img/a.jpg", "content": "<p>x</p>",
    "level": "1,2", "prevent_users": "", "is_show": 1, "created_at": "2017-05-01", "updated_at": "2017-05-02",
    "category_name": "公告", "level_name": "一级"
  })"));
  ASSERT_TRUE(article);
  EXPECT_EQ(article->articleId, 9);
  EXPECT_EQ(article->categoryId, 4);
  EXPECT_EQ(article->title, "新品上市");
  EXPECT_EQ(article->pic, "http://img/a.jpg");
  EXPECT_EQ(article->content, "<p>x</p>");
  // The levels stay one comma-separated text; they are not split into a list.
  EXPECT_EQ(article->level, "1,2");
  EXPECT_EQ(article->preventUsers, "");
  EXPECT_EQ(article->isShow, 1);
  EXPECT_EQ(article->createdAt, "2017-05-01");
  EXPECT_EQ(article->updatedAt, "2017-05-02");
  EXPECT_EQ(article->categoryName, "公告");
  EXPECT_EQ(article->levelName, "一级");
}

// Two ids in one message are treated alike although they are sent differently: id is the number 3
// and target_id the text "501", and both end as integers. The receiver, "7", stays text.
TEST(ContentRecordsTest, MessageMapsEveryKey) {
  auto message = kit::mapObject<lz::MessageModel>(kit::Json::parse(R"({
    "id": 3, "receive": "7", "status": "unread", "title": "发货通知", "message": "您的订单已发货",
    "type": "order", "target_id": "501", "created_at": "2017-05-01 10:00", "is_send": 1, "cid_name": "张三"
  })"));
  ASSERT_TRUE(message);
  EXPECT_EQ(message->messageId, 3);
  EXPECT_EQ(message->receive, "7");
  EXPECT_EQ(message->status, "unread");
  EXPECT_EQ(message->title, "发货通知");
  EXPECT_EQ(message->message, "您的订单已发货");
  EXPECT_EQ(message->type, "order");
  EXPECT_EQ(message->targetId, 501);
  EXPECT_EQ(message->createdAt, "2017-05-01 10:00");
  EXPECT_EQ(message->isSend, 1);
  EXPECT_EQ(message->cidName, "张三");
}

// The key "description" fills the field desc in both records, and the video's own category arrives
// under video_category_id, so renaming a field must not change the key it is read from.
TEST(ContentRecordsTest, VideoCategoryAndVideoMapEveryKey) {
  auto category = kit::mapObject<lz::VideoCategoryModel>(kit::Json::parse(
      R"({"id": 2, "name": "产品培训", "logo": "http://img/l.png", "description": "d", "created_at": "c",
          "updated_at": "u"})"));
  ASSERT_TRUE(category);
  EXPECT_EQ(category->categoryId, 2);
  EXPECT_EQ(category->name, "产品培训");
  EXPECT_EQ(category->logo, "http://img/l.png");
  EXPECT_EQ(category->desc, "d");
  EXPECT_EQ(category->createdAt, "c");
  EXPECT_EQ(category->updatedAt, "u");

  auto video = kit::mapObject<lz::VideoModel>(kit::Json::parse(R"({
    "id": 12, "video_category_id": 2, "type": 0, "title": "入门", "pic": "http://img/v.jpg",
    "description": "d", "start_time": "2017-05-01", "link": "http://v/12.mp4", "level": "1",
    "prevent_users": "", "is_show": 1, "created_at": "c", "updated_at": "u", "category_name": "产品培训",
    "level_name": "一级", "type_name": "视频"
  })"));
  ASSERT_TRUE(video);
  EXPECT_EQ(video->videoId, 12);
  EXPECT_EQ(video->categoryId, 2);
  EXPECT_EQ(video->type, 0);
  EXPECT_EQ(video->title, "入门");
  EXPECT_EQ(video->pic, "http://img/v.jpg");
  EXPECT_EQ(video->desc, "d");
  EXPECT_EQ(video->startTime, "2017-05-01");
  EXPECT_EQ(video->link, "http://v/12.mp4");
  EXPECT_EQ(video->level, "1");
  EXPECT_EQ(video->preventUsers, "");
  EXPECT_EQ(video->isShow, 1);
  EXPECT_EQ(video->createdAt, "c");
  EXPECT_EQ(video->updatedAt, "u");
  EXPECT_EQ(video->categoryName, "产品培训");
  EXPECT_EQ(video->levelName, "一级");
  EXPECT_EQ(video->typeName, "视频");
}

}  // namespace
