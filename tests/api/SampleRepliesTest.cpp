// The sample server as the request layer's fixture: every request class of the catalogue has
// its answer there, and every parsing accessor reads the sample's replies into records that
// hold what the server holds.
#include "api/AccountRequests.h"
#include "api/ApiTest.h"
#include "api/ContentRequests.h"
#include "api/DeliveryRequests.h"
#include "api/GoodsRequests.h"
#include "api/OrderRequests.h"
#include "api/TeamRequests.h"
#include "support/sample/SampleMoney.h"
#include "support/sample/SampleServer.h"

#include <algorithm>

namespace lz::test {
namespace {

// Runs requests against the sample server in place of the recording one, signed in as the first
// seeded account. The tests check parsed records either against fixed seed values or against the
// server's own state.
class SampleRepliesTest : public ApiTest {
 protected:
  // The base set-up comes first, so that nothing it sets can replace the address and token chosen
  // here.
  void SetUp() override {
    ApiTest::SetUp();
    // The shared client and the fixture's own client_ are separate objects, so both are pointed at
    // the sample server.
    kit::HttpClient::shared().setBaseUrl(sample_.baseUrl());
    client_.setBaseUrl(sample_.baseUrl());
    // Several tests compare replies with the data of kMainAgent, so the first seeded account has
    // to be that agent's.
    SessionStore::shared().setToken(kit::Json(SampleSeed::tokenFor(SampleSeed::accounts().front().mobile)));
  }

  // Runs a request that must be answered well and hands it back, so that a parsing accessor can be
  // chained on. The checks are EXPECTs, as ASSERT cannot be used in a function that returns a
  // value; after a failure the caller goes on and has to test the parsed result before using it.
  template <class Api>
  std::shared_ptr<Api> ask(std::shared_ptr<Api> api) {
    EXPECT_TRUE(run(api).succeeded) << api->endpoint().className;
    EXPECT_TRUE(api->done()) << api->endpoint().className << ": " << api->errorMsg().value_or("");
    return api;
  }

  // Reads the server's state through inspect(). The plain auto return type drops references, so
  // the caller receives a value and not a reference into that state.
  template <class Look>
  auto state(Look&& look) {
    return sample_.inspect(std::forward<Look>(look));
  }

  // GoogleTest creates a new fixture object per test, so each test gets its own SampleServer.
  SampleServer sample_;
};

TEST_F(SampleRepliesTest, EveryRequestOfTheCatalogueHasItsAnswer) {
  const auto served = sample_.endpoints();
  for (const auto& endpoint : Endpoint::catalogue()) {
    // The entry outside the API base has no counterpart on the sample server.
    if (endpoint.form == PathForm::Outside) continue;
    // Cuts off a query such as the one holding {token}. Without a '?' find() gives npos, and
    // substr() then keeps the whole path.
    const std::string path(endpoint.path.substr(0, endpoint.path.find('?')));
    const std::string method = endpoint.method == kit::HttpMethod::Post ? "POST" : "GET";
    // Served entries are strings like "POST login". The check goes one way: the sample may serve
    // more than the catalogue lists.
    EXPECT_NE(std::find(served.begin(), served.end(), method + " " + path), served.end())
        << endpoint.className << " (" << method << " " << path << ")";
  }
}

TEST_F(SampleRepliesTest, ParsingAccessorsReadTheAccountReplies) {
  auto information = ask(std::make_shared<GetInformationApi>())->infomationModel();
  ASSERT_TRUE(information);
  const auto [name, balance] = state([](SampleState& s) {
    const SampleAgent& agent = *s.agent(SampleSeed::kMainAgent);
    return std::make_pair(agent.name, agent.balance);
  });
  EXPECT_EQ(information->userName, name);
  // The record holds money as text, so the server's balance is formatted before comparing.
  EXPECT_EQ(information->money, SampleMoney::text(balance));
  EXPECT_EQ(information->level, "省级代理");

  auto levels = ask(std::make_shared<GetLevelListAPI>())->levelList();
  ASSERT_TRUE(levels);
  ASSERT_EQ(levels->size(), 3u) << "the levels below a provincial agent";
  EXPECT_EQ(levels->front().levelName, "市级代理");

  // Must run before the list is fetched, because the code created here is expected at its front.
  auto created = ask(std::make_shared<GetInviteCodeAPI>(5LL, std::string("all")))->model();
  ASSERT_TRUE(created);
  EXPECT_EQ(created->levelName, "VIP会员");
  auto codes = ask(std::make_shared<GetInviteCodeListAPI>())->inviteCodeList();
  ASSERT_TRUE(codes);
  EXPECT_EQ(codes->front().inviteCode, created->inviteCode) << "the newest code first";

  auto sms = ask(std::make_shared<GetVerifyCodeApi>("13912345678"))->verifyVode();
  ASSERT_TRUE(sms);
  EXPECT_EQ(kit::value::description(*sms), sample_.lastSmsCode("13912345678")) << "the code that was sent";
}

TEST_F(SampleRepliesTest, ParsingAccessorsReadTheShopAndOrderReplies) {
  auto goods = ask(std::make_shared<GetProductListApi>("", "", "", "1", "0"))->firstArray();
  ASSERT_TRUE(goods);
  ASSERT_FALSE(goods->empty());
  EXPECT_EQ(goods->front().goodsName, "芸汐玻尿酸补水面膜");
  // 118.80 is 60% of a retail price of 198.00.
  EXPECT_EQ(goods->front().price, "118.80") << "a provincial agent orders at 60% of the retail price";

  ask(std::make_shared<FirstAddToCartApi>("101", "2"));
  auto cart = ask(std::make_shared<GetCartListApi>())->shopArray();
  ASSERT_TRUE(cart);
  // One line is expected, so the cart has to be empty before the goods are added above.
  ASSERT_EQ(cart->size(), 1u);
  EXPECT_EQ(cart->front().num, 2);

  auto own = ask(std::make_shared<GetOrderListApi>(1UL, std::string("4")))->orderArray();
  ASSERT_TRUE(own);
  ASSERT_FALSE(own->empty());
  EXPECT_EQ(own->front().statusText, "已发货");
  EXPECT_FALSE(own->front().items.empty()) << "orders carry their goods lines";
  auto child = ask(std::make_shared<GetChildOrderListApi>(1UL, std::string("3")))->orderArray();
  ASSERT_TRUE(child);
  // Searches the page, so the test does not depend on the order's position in it.
  EXPECT_TRUE(std::any_of(child->begin(), child->end(), [](const OrderModel& order) {
    return order.orderId == std::to_string(SampleSeed::kOrderToShip);
  }));

  // Records a scan of goods 101 on the order first; the list fetched next must then hold exactly
  // that one code.
  ask(std::make_shared<CheckQRCodeApi>("QR-0001", "101", std::to_string(SampleSeed::kOrderToShip)));
  auto codes = ask(std::make_shared<GetDeliveryCodeApi>(std::to_string(SampleSeed::kOrderToShip)))->codeArray();
  ASSERT_TRUE(codes);
  ASSERT_EQ(codes->size(), 1u);
  EXPECT_EQ(codes->front().goodsName, "芸汐玻尿酸补水面膜");

  auto regions = ask(std::make_shared<GetRegionListApi>())->regionListArray();
  ASSERT_TRUE(regions);
  EXPECT_EQ(regions->front().provinceName, "广东省");
}

TEST_F(SampleRepliesTest, ParsingAccessorsReadTheTeamAndContentReplies) {
  const std::string me = std::to_string(SampleSeed::kMainAgent);
  // Class and path names cross here: this class calls user/parentUserListForPage, and
  // GetParentUserListAPI below calls user/stockUserListForPage.
  auto direct = ask(std::make_shared<GetStockUserListAPI>(me, "1"))->stockUserList();
  ASSERT_TRUE(direct);
  EXPECT_EQ(direct->size(), 3u) << "张伟, 赵敏 and 刘洋";
  auto others = ask(std::make_shared<GetParentUserListAPI>(me, "1"))->parentUserList();
  ASSERT_TRUE(others);
  ASSERT_EQ(others->size(), 1u);
  EXPECT_EQ(others->front().cidName, "陈晨");
  EXPECT_EQ(others->front().brandNameString, "芸汐,岚芷");

  auto report = ask(std::make_shared<GetPerformanceReportAPI>(""))->model();
  ASSERT_TRUE(report);
  EXPECT_FALSE(report->totalOrderMoney.empty());
  auto sellable = ask(std::make_shared<GetSaleGoodsApi>())->goodsArray();
  ASSERT_TRUE(sellable);
  EXPECT_FALSE(sellable->empty());

  auto articleCategories = ask(std::make_shared<GetArticleCategoryAPI>())->categoryList();
  ASSERT_TRUE(articleCategories);
  // Uses the id from the category reply, so the count of 4 is for the first category listed.
  auto articles = ask(std::make_shared<GetArticleListAPI>(std::to_string(articleCategories->front().categoryId), 1LL, std::string("")))
                      ->articleList();
  ASSERT_TRUE(articles);
  EXPECT_EQ(articles->size(), 4u);
  auto videoCategories = ask(std::make_shared<GetVideoCategoryAPI>())->categoryList();
  ASSERT_TRUE(videoCategories);
  auto videos = ask(std::make_shared<GetVideoListAPI>(std::to_string(videoCategories->front().categoryId), 1LL, 0UL))->videoList();
  ASSERT_TRUE(videos);
  EXPECT_EQ(videos->size(), 2u);
  auto messages = ask(std::make_shared<GetMessageListAPI>(1LL))->messageList();
  ASSERT_TRUE(messages);
  ASSERT_FALSE(messages->empty());
  // Fetches the first listed message by its id, which ties the detail reply to the list reply.
  auto message = ask(std::make_shared<GetMessageInfoAPI>(std::to_string(messages->front().messageId)))->model();
  ASSERT_TRUE(message);
  EXPECT_EQ(message->title, messages->front().title);
}

TEST_F(SampleRepliesTest, WithoutASessionOnlyTheOpenRequestsAreAnswered) {
  // Undoes the sign-in from SetUp; the requests below go out without a session.
  SessionStore::shared().setToken(std::nullopt);
  auto counters = std::make_shared<GetOrderNumberApi>();
  // succeeded concerns the exchange, done() the server's verdict. A refusal gives true and then
  // false, which is why ask() is not used here.
  EXPECT_TRUE(run(counters).succeeded);
  EXPECT_FALSE(counters->done());
  EXPECT_EQ(counters->errorMsg(), "请先登录");

  const auto& account = SampleSeed::accounts().front();
  // LoginApi sends the password as it is given, so the caller does the hashing.
  auto login = ask(std::make_shared<LoginApi>(account.mobile, LoginApi::md5(account.password)));
  EXPECT_EQ(kit::field(login->result(), "token"), SampleSeed::tokenFor(account.mobile));
  auto wrong = std::make_shared<LoginApi>(account.mobile, LoginApi::md5("wrong1"));
  EXPECT_TRUE(run(wrong).succeeded);
  EXPECT_EQ(wrong->errorMsg(), "手机号或密码错误");
}

}  // namespace
}  // namespace lz::test
