/*
 * Checks request objects in both directions: what they put into the query and form, and what their
 * accessors make of a scripted reply. Tests of replies mostly go through answered(), which scripts
 * the body and expects the success callback; tests of outgoing data call run() and then read the
 * server's last request. Success and done() are separate matters throughout: the first concerns
 * the exchange, the second the envelope inside the reply.
 */
#include "api/AccountRequests.h"
#include "api/ApiTest.h"
#include "api/ContentRequests.h"
#include "api/DeliveryRequests.h"
#include "api/GoodsRequests.h"
#include "api/OrderRequests.h"
#include "api/TeamRequests.h"

namespace lz::test {
namespace {

using Pairs = TestServer::Pairs;
using BaseAPITest = ApiTest;

TEST_F(BaseAPITest, ARefusalGivesDoneFalseAndTheErrorMessage) {
  auto api = answered(std::make_shared<GetOrderDetailApi>("12"), "GET", "orderInfo",
                      {{"done", false}, {"error", {{"message", "订单不存在"}, {"type", "order"}}}, {"result", nullptr}});
  EXPECT_FALSE(api->done());
  EXPECT_EQ(api->errorMsg(), "订单不存在");
  EXPECT_EQ(api->error()["type"], "order");

  auto ok = answered(std::make_shared<GetOrderDetailApi>("12"), "GET", "orderInfo",
                     {{"done", true}, {"result", {{"id", 12}}}});
  EXPECT_TRUE(ok->done());
  // A successful reply has no message at all, as opposed to an empty one.
  EXPECT_FALSE(ok->errorMsg().has_value());
  EXPECT_EQ(ok->result()["id"], 12);
}

TEST_F(BaseAPITest, ReplyShapesWithoutTheUsualKeysGiveNothingRatherThanFail) {
  const kit::Json replies[] = {
      kit::Json::object(),
      {{"done", "1"}, {"error", "refused"}},
      {{"error", {{"type", "x"}}}},
      kit::Json::array({1, 2}),
      "text",
  };
  // Matches replies index by index, so a new shape needs an entry in both. Only the second is
  // done: the text "1" counts as true, while its error is a bare string and so yields no message.
  // It has no result either, hence still no list.
  const bool done[] = {false, true, false, false, false};
  for (std::size_t i = 0; i < std::size(replies); ++i) {
    SCOPED_TRACE(replies[i].dump());
    auto api = answered(std::make_shared<GetLevelListAPI>(), "GET", "level/list", replies[i]);
    EXPECT_EQ(api->done(), done[i]);
    EXPECT_FALSE(api->errorMsg().has_value());
    EXPECT_FALSE(api->levelList().has_value());
  }
}

TEST_F(BaseAPITest, ABodyThatIsNotJsonStillReachesSuccessAsNotDone) {
  // Status 200 is enough for the success callback even though the body is HTML. Code in that
  // callback must therefore look at done() before relying on a result.
  server_.reply("GET", "/api/orderNumber", {200, "text/html", "<html>busy</html>"});
  auto api = std::make_shared<GetOrderNumberApi>();
  EXPECT_TRUE(run(api).succeeded);
  EXPECT_FALSE(api->done());
  EXPECT_FALSE(api->errorMsg().has_value());
  EXPECT_TRUE(api->result().is_null());

  server_.replyJson("GET", "/api/orderNumber", {{"done", true}}, 500);
  EXPECT_TRUE(run(std::make_shared<GetOrderNumberApi>()).failed) << "the status decides, not the envelope";
}

TEST_F(BaseAPITest, GuardedListAccessorsAnswerNothingUnlessDone) {
  // Both replies carry this same list, so done alone decides whether levelList() answers.
  const kit::Json levels = kit::Json::array({{{"level", 1}, {"level_name", "一级"}}});
  auto refused = answered(std::make_shared<GetLevelListAPI>(), "GET", "level/list", {{"done", false}, {"result", levels}});
  EXPECT_FALSE(refused->levelList().has_value());

  auto accepted = answered(std::make_shared<GetLevelListAPI>(), "GET", "level/list", {{"done", true}, {"result", levels}});
  ASSERT_TRUE(accepted->levelList().has_value());
  ASSERT_EQ(accepted->levelList()->size(), 1u);
  EXPECT_EQ((*accepted->levelList())[0].levelName, "一级");

  auto report = answered(std::make_shared<GetPerformanceReportAPI>(""), "GET", "performanceReport",
                         {{"done", false}, {"result", {{"totalOrderMoney", "1.00"}}}});
  EXPECT_FALSE(report->model().has_value());
}

TEST_F(BaseAPITest, UnguardedAccessorsMapWhateverDoneSaysButNeverAMisShapedResult) {
  auto info = answered(std::make_shared<GetInformationApi>(), "GET", "user/information",
                       {{"done", false}, {"result", {{"cid_name", "张三"}}}});
  // This accessor maps the result although done is false, so having a model does not mean that the
  // server accepted the request.
  ASSERT_TRUE(info->infomationModel().has_value());
  EXPECT_EQ(info->infomationModel()->userName, "张三");

  // In turn: data is an object instead of a list, result is an empty list, result is text, result
  // is absent, and one element of data is not an object. The last shows that a single bad element,
  // the 7, discards the whole list, including the good record beside it.
  const kit::Json misShaped[] = {
      {{"done", true}, {"result", {{"data", {{"id", 1}}}}}},
      {{"done", true}, {"result", kit::Json::array()}},
      {{"done", true}, {"result", "none"}},
      {{"done", true}},
      {{"done", true}, {"result", {{"data", kit::Json::array({{{"id", 1}}, 7})}}}},
  };
  for (const auto& reply : misShaped) {
    SCOPED_TRACE(reply.dump());
    auto orders = answered(std::make_shared<GetOrderListApi>(1UL, std::string("0")), "GET", "order", reply);
    EXPECT_FALSE(orders->orderArray().has_value());
  }

  // This reply has no done key and is mapped all the same. The numeric id 7 comes out as the text
  // "7".
  auto orders = answered(std::make_shared<GetOrderListApi>(1UL, std::string("0")), "GET", "order",
                         {{"result", {{"data", kit::Json::array({{{"id", 7}}})}}}});
  ASSERT_TRUE(orders->orderArray().has_value());
  EXPECT_EQ((*orders->orderArray())[0].orderId, "7");
}

TEST_F(BaseAPITest, MapperGuardedAccessorsGiveNoPartialList) {
  // The reply is done, so it is the unmappable second element alone that leaves no list. A shorter
  // cart holding just the first item would hide the loss.
  auto cart = answered(std::make_shared<GetCartListApi>(), "GET", "carts",
                       {{"done", true}, {"result", kit::Json::array({{{"id", 1}}, "broken"})}});
  EXPECT_FALSE(cart->shopArray().has_value());

  auto goods = answered(std::make_shared<GetSaleGoodsApi>(), "GET", "retailLog/getGoodsList",
                        {{"done", false}, {"result", kit::Json::array({{{"id", 5}, {"name", "面霜"}}})}});
  ASSERT_TRUE(goods->goodsArray().has_value()) << "this guard looks at the mapping, not at done";
  EXPECT_EQ((*goods->goodsArray())[0].goodsName, "面霜");
}

TEST_F(BaseAPITest, TheCrossedSubordinateListsEachReadTheirOwnKeyPath) {
  const kit::Json reply = {{"done", true},
                           {"result",
                            {{"stockUserList", {{"data", kit::Json::array({{{"cid_name", "来自stockUserList"}}})}}},
                             {"parentUserList", {{"data", kit::Json::array({{{"cid_name", "来自parentUserList"}}})}}}}}};
  // Go by the paths here, not the class names: GetParentUserListAPI asks for stockUserListForPage
  // and reads stockUserList.data, and GetStockUserListAPI does the reverse. The reply holds both
  // lists, each naming its own key, so reading the wrong one shows up in cidName.
  auto other = answered(std::make_shared<GetParentUserListAPI>("7", "1"), "GET", "user/stockUserListForPage", reply);
  ASSERT_TRUE(other->parentUserList().has_value());
  EXPECT_EQ((*other->parentUserList())[0].cidName, "来自stockUserList");

  auto direct = answered(std::make_shared<GetStockUserListAPI>("7", "1"), "GET", "user/parentUserListForPage", reply);
  ASSERT_TRUE(direct->stockUserList().has_value());
  EXPECT_EQ((*direct->stockUserList())[0].cidName, "来自parentUserList");
}

TEST_F(BaseAPITest, TheSmsCodeComesBackAsTheServerSentIt) {
  // The JSON type is kept as received. Turning "012345" into a number would lose its leading zero,
  // and the next reply shows that a code may also arrive as a number, so a comparison with typed
  // text has to allow for both.
  auto asText = answered(std::make_shared<GetVerifyCodeApi>("13800000000"), "POST", "sendRegCode",
                         {{"done", true}, {"result", "012345"}});
  EXPECT_EQ(asText->verifyVode(), kit::Json("012345"));

  auto asNumber = answered(std::make_shared<GetVerifyCodeApi>("13800000000"), "POST", "sendRegCode",
                           {{"done", true}, {"result", 123456}});
  EXPECT_EQ(asNumber->verifyVode(), kit::Json(123456));

  auto none = answered(std::make_shared<GetVerifyCodeApi>("13800000000"), "POST", "sendRegCode", {{"done", true}});
  EXPECT_FALSE(none->verifyVode().has_value()) << "a code never received matches nothing";

  // The address list is likewise handed over as raw JSON, not as mapped records.
  auto addresses = answered(std::make_shared<AddressListApi>(), "GET", "userAddress",
                            {{"done", true}, {"result", kit::Json::array({{{"id", 1}}})}});
  EXPECT_EQ(addresses->addressListArray(), kit::Json::array({{{"id", 1}}}));
}

TEST_F(BaseAPITest, TheStoreLookupReadsTheStoresOwnReply) {
  // Scripted by path alone; the fixture's lookup URL adds the query. This reply has no done or
  // result, so the version is read from reply() as results[0].version, and done() stays false
  // although the lookup succeeded.
  server_.replyJson("GET", "/store/lookup", {{"resultCount", 1}, {"results", kit::Json::array({{{"version", "2.1.0"}}})}});
  auto api = std::make_shared<GetAppStoreVersionApi>();
  EXPECT_TRUE(run(api).succeeded);
  EXPECT_EQ(kit::field(kit::element(kit::field(api->reply(), "results"), 0), "version"), "2.1.0");
  EXPECT_FALSE(api->done());
}

TEST_F(BaseAPITest, ARelativeGetCarriesTheTokenFirstThenItsArguments) {
  run(std::make_shared<GetOrderDetailApi>("12 & 13"));
  const auto received = *server_.lastRequest();
  EXPECT_EQ(received.path, "/api/orderInfo");
  EXPECT_EQ(received.query, (Pairs{{"token", kToken}, {"order_id", "12 & 13"}}));
  EXPECT_TRUE(received.form.empty());
}

TEST_F(BaseAPITest, TemplateValuesCannotAddOrChangeAQueryParameter) {
  // Each value would change the query if it were joined in unescaped: "1&page=99" would add a
  // second page, and everything from # in "0#frag" would be dropped as a fragment.
  run(std::make_shared<GetProductListApi>("1&page=99", "price", "a=b", "2", "0#frag"));
  auto list = *server_.lastRequest();
  EXPECT_EQ(list.query, (Pairs{{"token", kToken},
                               {"category", "1&page=99"},
                               {"sort", "price"},
                               {"order", "a=b"},
                               {"page", "2"},
                               {"not_sku", "0#frag"}}))
      << "in the fixed order, each value whole";

  // The token comes after goods_id here, unlike the list request above. A forged token inside the
  // id must stay part of that id.
  run(std::make_shared<GetProductDetailApi>("5&token=forged"));
  EXPECT_EQ(server_.lastRequest()->query, (Pairs{{"goods_id", "5&token=forged"}, {"token", kToken}}));

  // An unescaped + would be decoded as a space, so the number has to arrive with both characters
  // intact. This request carries no token, and its data is in the query with an empty form.
  run(std::make_shared<GetFindPasswordVerifyCodeApi>("138 0000+0000&x=1"));
  EXPECT_EQ(server_.lastRequest()->query, (Pairs{{"mobile", "138 0000+0000&x=1"}}));
  EXPECT_TRUE(server_.lastRequest()->form.empty());
}

TEST_F(BaseAPITest, WithoutASessionTheTokenIsTheEmptyText) {
  // With no token stored, requests still go out, carrying empty text; this is tried in the query
  // and in a form.
  SessionStore::shared().setToken(std::nullopt);
  run(std::make_shared<GetOrderDetailApi>("12"));
  EXPECT_EQ(server_.lastRequest()->queryValue("token"), "");
  run(std::make_shared<FeekBackApi>("好"));
  EXPECT_EQ(server_.lastRequest()->formValue("token"), "");
  run(std::make_shared<GetCartListApi>());
  EXPECT_EQ(server_.lastRequest()->queryValue("token"), "");
}

TEST_F(BaseAPITest, TheTokenIsReadWhenTheRequestStarts) {
  // Created while the fixture's token is still set. Reading the token in the constructor would
  // send that old value, so a login between creating and starting a request would go unnoticed.
  // This request carries it in both query and form.
  auto api = std::make_shared<CheckQRCodeApi>("QR1", "11", "501");
  SessionStore::shared().setToken(kit::Json("after-create"));
  run(api);
  EXPECT_EQ(server_.lastRequest()->queryValue("token"), "after-create");
  EXPECT_EQ(server_.lastRequest()->formValue("token"), "after-create");
}

TEST_F(BaseAPITest, UploadsWithoutAnImageAreOrdinaryFormPosts) {
  // With no image the upload has no multipart parts. The exact form comparison also shows that the
  // upgrade's token travels in the query alone, whereas the profile update below has it in its
  // form.
  run(std::make_shared<UpgradeApi>("3", std::nullopt, "", "", "", "", ""));
  auto upgrade = *server_.lastRequest();
  EXPECT_TRUE(upgrade.parts.empty());
  EXPECT_EQ(upgrade.form, (Pairs{{"to_level", "3"},
                                 {"wechat_name", ""},
                                 {"sex", ""},
                                 {"cid", ""},
                                 {"cid_address", ""},
                                 {"now_address", ""}}));
  EXPECT_EQ(upgrade.queryValue("token"), kToken);

  run(std::make_shared<UpdateInformationApi>("", "", "", "", "", std::nullopt, "old", "new", "new"));
  auto update = *server_.lastRequest();
  EXPECT_TRUE(update.parts.empty());
  EXPECT_EQ(update.formValue("old_password"), "old");
  EXPECT_EQ(update.formValue("token"), kToken);
}

TEST_F(BaseAPITest, LoginDigestIsLowercaseMd5UpToTheFirstZeroByte) {
  EXPECT_EQ(LoginApi::md5("123456"), "e10adc3949ba59abbe56e057f20f883e");
  // The length 11 covers six digits, the zero byte and "tail"; without it the string would already
  // end at the zero. The digest equals that of "123456", so nothing after the zero is hashed.
  EXPECT_EQ(LoginApi::md5(std::string("123456\0tail", 11)), "e10adc3949ba59abbe56e057f20f883e");
}

}  // namespace
}  // namespace lz::test
