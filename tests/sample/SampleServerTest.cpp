// The sample server's own rules, through the real request classes: checkout with booked lines,
// freight and a short balance, the first order that completes a registration, order actions
// and who may take them, drop-shipping, SMS codes checked again on the server, addresses, and
// the pictures it serves.
#include "api/AccountRequests.h"
#include "api/ApiTest.h"
#include "api/DeliveryRequests.h"
#include "api/GoodsRequests.h"
#include "api/OrderRequests.h"
#include "api/PaymentRequests.h"
#include "api/TeamRequests.h"
#include "content/QuemingBridgeLink.h"
#include "kit/foundation/Crypto.h"
#include "kit/media/PngCodec.h"
#include "kit/net/HtmlDocument.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Value.h"
#include "kit/net/SynchronousRequest.h"
#include "sdk/PaymentService.h"
#include "support/sample/SampleMoney.h"
#include "support/sample/SamplePages.h"
#include "support/sample/SamplePaymentDesk.h"
#include "support/sample/SampleServer.h"
#include "support/sample/SampleWalletDesk.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <optional>

namespace lz::test {
namespace {

// Drives a sample server held by the fixture through the app's own request classes and checks both
// the replies and the server's state. SetUp points the HTTP clients at that server and signs in
// the main agent. A test then switches agents with as, sends requests with send, and reads or
// alters the server's data through state, agent, order and cartIds. Requests within a test build
// on each other: a cart line, a token or a balance left by one step is what the next one acts on.
// Sums in the server's state are whole cents, while most sums in replies are decimal text.
class SampleServerTest : public ApiTest {
 protected:
  // The base set-up runs first, then both the shared client and the fixture's own client_ get the
  // sample's address. Signing in comes last, though it sends nothing: the token is read straight
  // from the server's state.
  void SetUp() override {
    ApiTest::SetUp();
    kit::HttpClient::shared().setBaseUrl(sample_.baseUrl());
    client_.setBaseUrl(sample_.baseUrl());
    as(SampleSeed::kMainAgent);
  }

  // Server data is reached through inspect, because the server answers on a thread of its own. The
  // plain auto return type drops references, so a look that returns a container or an order yields
  // a copy that stays valid afterwards.
  template <class Look>
  auto state(Look&& look) {
    return sample_.inspect(std::forward<Look>(look));
  }

  // Switches the acting agent without a login request by putting the token the server holds for
  // that agent into the shared session. It stays in force until the next call, so tests with
  // several parties call this before each change of side.
  void as(long long agentId) {
    const std::string token = state([agentId](SampleState& s) { return s.agent(agentId)->token; });
    SessionStore::shared().setToken(kit::Json(token));
  }

  // Sends the request and answers it, done or refused.
  template <class Api, class... Args>
  std::shared_ptr<Api> send(Args&&... args) {
    // A refusal by the server still counts as a succeeded exchange here; the expectation catches a
    // request that got no usable answer. Whether the action was carried out is for the caller to
    // check with done() or errorMsg().
    auto api = std::make_shared<Api>(std::forward<Args>(args)...);
    EXPECT_TRUE(run(api).succeeded) << api->endpoint().className;
    return api;
  }

  // Returns a copy taken at this moment, so a test must call it again after a request to see the
  // change. The id must exist, since the pointer found is dereferenced unchecked.
  SampleAgent agent(long long id) {
    return state([id](SampleState& s) { return *s.agent(id); });
  }
  SampleOrder order(long long id) {
    return state([id](SampleState& s) { return *s.order(id); });
  }
  std::string cartIds() {
    return state([](SampleState& s) {
      std::string ids;
      for (const auto& line : s.cartLines) ids.append(ids.empty() ? "" : ",").append(std::to_string(line.id));
      return ids;
    });
  }

  // The test framework builds a new fixture for each test, so each has its own server and no
  // order, balance or code carries over to another.
  SampleServer sample_;
};

TEST_F(SampleServerTest, MoneyIsReadInWholeCentsFromPlainDecimalText) {
  // The whole part may have up to ten digits, so 1234567890.99 passes and the eleven-digit number
  // does not. A point needs a digit before it and one or two after it. Signs, blanks, exponents
  // and full-width digits give no value rather than a partial reading.
  const std::pair<const char*, std::optional<long long>> cases[] = {
      {"12", 1200}, {"12.5", 1250}, {"12.50", 1250}, {"0.05", 5}, {"1234567890.99", 123456789099},
      {"", std::nullopt}, {"12.", std::nullopt}, {".5", std::nullopt}, {"1.234", std::nullopt},
      {"-3", std::nullopt}, {"1e3", std::nullopt}, {" 12", std::nullopt}, {"１２", std::nullopt},
      {"12345678901", std::nullopt},
  };
  for (const auto& [text, cents] : cases) EXPECT_EQ(SampleMoney::parse(text), cents) << text;
  EXPECT_EQ(SampleMoney::text(123456), "1234.56");
  // Text must cope with negative sums although parse refuses them. Five cents below zero needs the
  // padded zero and a sign before the whole part, which is itself 0.
  EXPECT_EQ(SampleMoney::text(-5), "-0.05");
}

// Goods beyond the company's stock come back booked; the freight follows the weight; a short
// balance names what is missing, and a paid order leaves the cart and the money with the log.
TEST_F(SampleServerTest, CheckoutBooksWhatIsShortChargesFreightAndWantsTheWholeSum) {
  // The two goods cover both cases: 2 pieces of goods 101 are fully in stock, while 8 pieces of
  // goods 103 split into 5 delivered now and 3 booked. Hence 2 + 5 = 7 under "common" and 3 under
  // "prepay".
  send<FirstAddToCartApi>("101", "2");
  send<FirstAddToCartApi>("103", "8");  // five in stock
  auto quote = send<CreateOrderApi>(cartIds(), "403");
  ASSERT_TRUE(quote->done());
  const kit::Json& common = kit::field(quote->result(), "common");
  const kit::Json& booked = kit::field(quote->result(), "prepay");
  EXPECT_EQ(kit::field(common, "order_goods_number"), 7);
  EXPECT_EQ(kit::field(booked, "order_goods_number"), 3);
  EXPECT_EQ(kit::field(common, "order_goods_price"), "1341.60") << "2 x 118.80 + 5 x 220.80";
  EXPECT_EQ(kit::field(booked, "order_goods_price"), "662.40");
  // The two parts are weighed and charged separately. Weighed together, 1.4 kg would cost 20.00
  // once; apart they cost 20.00 + 14.00, because the booked part pays for a first kilogram of its
  // own.
  EXPECT_EQ(kit::field(common, "freight_price"), "20.00") << "1.1 kg: 14.00 the first kilogram, 6.00 the next begun";
  EXPECT_EQ(kit::field(booked, "freight_price"), "14.00") << "0.3 kg";
  EXPECT_EQ(kit::field(quote->result(), "free_postage"), false);
  EXPECT_EQ(kit::field(kit::field(quote->result(), "default_address"), "id"), 302);

  // In cents: 200400 for goods and 3400 for freight, 203800 together. With 100000 in the balance
  // the missing sum is 103800, reported as "1038.00".
  const long long total = 134160 + 66240 + 2000 + 1400;
  state([](SampleState& s) { s.agent(SampleSeed::kMainAgent)->balance = 100000; });
  // The payment password travels as an MD5 digest. This refusal must leave the cart untouched,
  // since the later payment sends the same lines and expects the same total.
  auto short_ = send<PayOrderApi>(cartIds(), "403", "302", "", kit::crypto::md5Hex("123456"));
  EXPECT_FALSE(short_->done());
  EXPECT_EQ(kit::field(short_->error(), "type"), "cart_order");
  EXPECT_EQ(kit::field(short_->result(), "money"), SampleMoney::text(total - 100000));

  // The balance is still too small here, so getting the password message shows that the password
  // is checked before the balance.
  auto wrong = send<PayOrderApi>(cartIds(), "403", "302", "", kit::crypto::md5Hex("111111"));
  EXPECT_EQ(wrong->errorMsg(), "支付密码错误");

  // Now the balance covers the whole sum, and 500000 - 203800 = 296200 cents must remain after
  // payment.
  state([](SampleState& s) { s.agent(SampleSeed::kMainAgent)->balance = 500000; });
  auto paid = send<PayOrderApi>(cartIds(), "403", "302", "快些发货", kit::crypto::md5Hex("123456"));
  ASSERT_TRUE(paid->done()) << paid->errorMsg().value_or("");
  EXPECT_EQ(kit::field(paid->result(), "first_order"), 0);
  const SampleOrder placed = order(kit::value::integerValue(kit::field(paid->result(), "order_id")));
  EXPECT_EQ(placed.status, SampleOrderStatus::AwaitingShipment);
  EXPECT_EQ(placed.consignorId, SampleSeed::kTopAgent);
  // Stocked and booked pieces go into one order, whose two price fields together hold both parts
  // of the quote.
  EXPECT_EQ(placed.goodsPrice + placed.freightPrice, total);
  EXPECT_EQ(placed.remark, "快些发货");
  EXPECT_EQ(agent(SampleSeed::kMainAgent).balance, 500000 - total);
  EXPECT_EQ(cartIds(), "") << "the paid lines left the cart";
  // The order took the five pieces there were. The three booked ones do not push the stock below
  // zero.
  EXPECT_EQ(state([](SampleState& s) { return s.findGoods(103)->stock; }), 0);
}

TEST_F(SampleServerTest, TheFirstOrderCompletesTheRegistrationAndWaitsForApproval) {
  as(SampleSeed::kNewAgent);
  // The balance is set directly so that the payment cannot fail for lack of money, which would
  // hide the first-order rules being checked.
  state([](SampleState& s) { s.agent(SampleSeed::kNewAgent)->balance = 100000; });
  send<FirstAddToCartApi>("106", "3");
  auto paid = send<PayOrderApi>(cartIds(), "405", "307", "", kit::crypto::md5Hex("123456"));
  ASSERT_TRUE(paid->done()) << paid->errorMsg().value_or("");
  EXPECT_EQ(kit::field(paid->result(), "first_order"), 1);
  EXPECT_TRUE(agent(SampleSeed::kNewAgent).firstOrderPaid);
  const long long orderId = kit::value::integerValue(kit::field(paid->result(), "order_id"));
  // An ordinary order of the main agent goes straight to awaiting shipment once paid; a first
  // order stops one state earlier, until the superior approves it.
  EXPECT_EQ(order(orderId).status, SampleOrderStatus::AwaitingApproval);

  // The superior acts from here. The refused cancellation has to come before the approval, which
  // needs the order still waiting and moves it on.
  as(SampleSeed::kMainAgent);
  EXPECT_EQ(send<CancelOrderApi>(std::to_string(orderId))->errorMsg(), "首单和升级单不能取消");
  EXPECT_TRUE(send<AuditOrderApi>(std::to_string(orderId))->done());
  EXPECT_EQ(order(orderId).status, SampleOrderStatus::AwaitingShipment);

  auto login = send<LoginApi>("13800000006", LoginApi::md5("abc123"));
  EXPECT_EQ(kit::field(login->result(), "pay_prepay"), 1) << "the next login goes to the tabs";
}

// Each action belongs to one side of the order and one state: the superior approves, cancels
// and ships; the buyer confirms receipt.
TEST_F(SampleServerTest, OrderActionsBelongToTheirSideAndState) {
  struct Case {
    long long actor;
    const char* action;
    long long orderId;
    const char* refusal;  // nothing: carried out
  };
  // The order of the rows matters. The first three are refused and must leave orders 512 and 513
  // as they were, so that the last two can still be carried out. Acting from the wrong side is
  // answered as if the order did not exist; the right side in the wrong state is told the state.
  const Case cases[] = {
      {SampleSeed::kCityAgent, "audit", 512, "订单不存在"},
      {SampleSeed::kMainAgent, "done", 513, "订单不存在"},
      {SampleSeed::kMainAgent, "audit", SampleSeed::kOrderToShip, "订单状态为待发货，不能操作"},
      {SampleSeed::kSecondCityAgent, "done", 513, nullptr},
      {SampleSeed::kMainAgent, "cancel", 512, nullptr},
  };
  // The buyer's balance and the order's prices are taken before the loop, because the cancellation
  // in the last row changes the balance. The refund check below adds goods and freight to this
  // starting sum.
  const long long zhang = agent(SampleSeed::kCityAgent).balance;
  const SampleOrder cancelled = order(512);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.action) + " " + std::to_string(c.orderId));
    as(c.actor);
    const std::string id = std::to_string(c.orderId);
    // Each row must use one of the three action words below. With another word the pointer would
    // stay null and the done() call after it would dereference it.
    std::shared_ptr<BaseAPI> api;
    if (std::string(c.action) == "audit") api = send<AuditOrderApi>(id);
    if (std::string(c.action) == "done") api = send<ConfirmOrderApi>(id);
    if (std::string(c.action) == "cancel") api = send<CancelOrderApi>(id);
    EXPECT_EQ(api->done(), c.refusal == nullptr);
    if (c.refusal) {
      EXPECT_EQ(api->errorMsg(), c.refusal);
    }
  }
  EXPECT_EQ(order(513).status, SampleOrderStatus::Done);
  EXPECT_EQ(state([](SampleState& s) { return s.codeStock(SampleSeed::kSecondCityAgent, 102); }), 6)
      << "received goods join the buyer's stock";
  EXPECT_TRUE(state([](SampleState& s) {
    return std::any_of(s.rebates.begin(), s.rebates.end(), [](const SampleRebate& r) { return r.orderId == 513 && !r.paid; });
  })) << "and the superior owes a rebate";
  EXPECT_EQ(order(512).status, SampleOrderStatus::Cancelled);
  EXPECT_EQ(agent(SampleSeed::kCityAgent).balance, zhang + cancelled.goodsPrice + cancelled.freightPrice)
      << "a cancelled order is refunded";
}

TEST_F(SampleServerTest, ADropShippedOrderIsBoughtFromTheShipperAndShipsTheOriginal) {
  // Taken before the application, because applying for drop-shipping charges the shipper's balance
  // at once.
  const long long lina = agent(SampleSeed::kMainAgent).balance;
  auto options = send<GetAgentShippingApi>("512", "0");
  ASSERT_TRUE(options->done());
  ASSERT_EQ(options->result().size(), 2u) << "王建国's two templates";
  EXPECT_NE(kit::value::description(kit::field(kit::element(options->result(), 0), "text")).find("王建国"), std::string::npos);
  // The option chosen is freight template 403. The repeated application on the next line must be
  // refused without a second charge, which the balance check further down would reveal.
  ASSERT_TRUE(send<AgentShippingApi>("512", "403")->done());
  EXPECT_EQ(send<AgentShippingApi>("512", "403")->errorMsg(), "已经申请代发");

  const SampleOrder original = order(512);
  EXPECT_TRUE(original.isAgent);
  // The two orders point at each other: toAgentOrderId leads from the original to the new order
  // and fromAgentOrderId leads back. In the new order the main agent, who ships the original, is
  // the buyer, and her superior is the shipper.
  const SampleOrder drop = order(original.toAgentOrderId);
  EXPECT_EQ(drop.buyerId, SampleSeed::kMainAgent);
  EXPECT_EQ(drop.consignorId, SampleSeed::kTopAgent);
  EXPECT_EQ(drop.fromAgentOrderId, 512);
  EXPECT_EQ(agent(SampleSeed::kMainAgent).balance, lina - drop.goodsPrice - drop.freightPrice);
  // Once the original is handed over, its own shipper can no longer send it, so one order cannot
  // leave twice.
  EXPECT_EQ(send<DeveliveryShippingApi>("512", "SF1")->errorMsg(), "该订单已申请代发");

  // Shipping belongs to the new order's consignor, so the top agent has to act here.
  as(SampleSeed::kTopAgent);
  // The blanks around the tracking number are dropped before it is stored. Shipping this order
  // also sets the status and the number of order 512, which nobody ships directly.
  ASSERT_TRUE(send<DeveliveryShippingApi>(std::to_string(drop.id), " SF7788 ")->done());
  EXPECT_EQ(order(512).status, SampleOrderStatus::Shipped);
  EXPECT_EQ(order(512).logisticsSn, "SF7788") << "the original goes with the drop-shipping order";
}

TEST_F(SampleServerTest, SmsCodesAreCheckedAgainAndServeOnce) {
  const std::string mobile = agent(SampleSeed::kMainAgent).mobile;
  std::vector<std::string> outbox;  // filled on the server's thread, read after the reply
  // The callback holds a reference to the local outbox, so it is removed again below before the
  // test ends.
  sample_.setSmsOutbox([&](const std::string& to, const std::string& code) { outbox.push_back(to + ":" + code); });
  auto sent = send<GetBankVerifyCodeApi>(mobile);
  const std::string code = kit::value::description(*sent->verifyVode());
  EXPECT_EQ(outbox, (std::vector<std::string>{mobile + ":" + code})) << "the SMS the phone would get";
  sample_.setSmsOutbox(nullptr);
  // A wrong code does not use up the real one: the next request still succeeds with the code that
  // was sent. Only a successful use spends it, as the third attempt shows.
  EXPECT_EQ(send<SaveBankCardApi>("1", "李娜", mobile, "6222000011112222", "000000")->errorMsg(), "验证码错误");
  EXPECT_TRUE(send<SaveBankCardApi>("1", "李娜", mobile, "6222 0000 1111 2222", code)->done()) << "grouped as on the card";
  EXPECT_EQ(send<SaveBankCardApi>("1", "李娜", mobile, "6222000033334444", code)->errorMsg(), "验证码错误")
      << "a code serves once";

  // The kind of request decides which numbers are accepted. The registration code is refused for a
  // mobile already registered, while the payment code is refused for a mobile that is not the
  // signed-in agent's.
  EXPECT_EQ(send<GetVerifyCodeApi>(mobile)->errorMsg(), "该手机号已注册");
  EXPECT_EQ(send<GetPayVerifyCodeApi>("13900000000")->errorMsg(), "请使用账号绑定的手机号");
  const std::string payCode = kit::value::description(*send<GetPayVerifyCodeApi>(mobile)->verifyVode());
  // The five-digit password is refused without spending the code, so the same code serves the
  // valid change on the next line.
  EXPECT_EQ(send<UpdatePayPasswordApi>("12345", payCode)->errorMsg(), "支付密码由6位数字组成");
  EXPECT_TRUE(send<UpdatePayPasswordApi>("888888", payCode)->done());
  // The state keeps the digest of the payment password, not its digits, and is compared in that
  // form.
  EXPECT_EQ(agent(SampleSeed::kMainAgent).payPasswordDigest, kit::crypto::md5Hex("888888"));
}

TEST_F(SampleServerTest, AddressesNeedARegionThatHoldsTogetherAndKeepOneDefault) {
  as(SampleSeed::kTopAgent);
  struct Case {
    const char* province;
    const char* city;
    const char* area;
    const char* refusal;
  };
  // A region is accepted when each level lies within the one above. City 330100 is not in province
  // 440000, and area 440106 belongs to city 440100 rather than 440300. Empty codes are refused
  // with the same message, and the last row adds the address that the deletion below relies on.
  const Case cases[] = {
      {"440000", "330100", "330106", "请选择所在地区"},
      {"440000", "440300", "440106", "请选择所在地区"},
      {"", "", "", "请选择所在地区"},
      {"440000", "440300", "440305", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.province) + "/" + c.city + "/" + c.area);
    auto added = send<AddAddressApi>("王建国", "13800000001", c.province, c.city, c.area, "海德三道1号");
    EXPECT_EQ(added->done(), c.refusal == nullptr);
    if (c.refusal) {
      EXPECT_EQ(added->errorMsg(), c.refusal);
    }
  }
  EXPECT_EQ(send<AddAddressApi>("王建国", "1380000", "440000", "440300", "440305", "x")->errorMsg(), "请输入正确的手机号码");

  // Address 301 and the one added by the last row are the agent's two. The list of one afterwards
  // also shows that the refused additions stored nothing.
  ASSERT_TRUE(send<DeleteAddressApi>("301")->done()) << "the default one";
  auto list = send<AddressListApi>()->addressListArray();
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 1u);
  EXPECT_EQ(kit::field(kit::element(*list, 0), "is_default"), 1) << "the one left becomes the default";
  EXPECT_EQ(kit::field(kit::element(*list, 0), "city_name"), "深圳市");
  EXPECT_EQ(send<DeleteAddressApi>("302")->errorMsg(), "收货地址不存在") << "李娜's, not his";
}

// The level above is offered with its conditions; applying for it leaves a change under way
// until it is cancelled, or until the next order, an upgrade order, is paid.
TEST_F(SampleServerTest, ALevelChangeIsOfferedAppliedForAndCompletedByTheUpgradeOrder) {
  // The agent starts at the city level. Smaller level numbers stand higher, so the next level up
  // is 2 and the one after it is 1.
  as(SampleSeed::kCityAgent);
  auto offer = send<ChangeGradeApi>();
  ASSERT_TRUE(offer->done());
  EXPECT_EQ(kit::field(offer->result(), "currentLevelName"), "市级代理");
  EXPECT_EQ(kit::field(offer->result(), "isFull"), true);
  const kit::Json& next = kit::element(kit::field(offer->result(), "upgradeLevels"), 0);
  EXPECT_EQ(kit::field(next, "level_name"), "省级代理");
  EXPECT_EQ(kit::field(next, "isCanUpgrade"), 1);
  const kit::Json& top = kit::element(kit::field(offer->result(), "upgradeLevels"), 1);
  EXPECT_EQ(kit::field(top, "isCanUpgrade"), 0);
  EXPECT_EQ(kit::field(kit::element(kit::field(top, "complete"), 1), "status"), false) << "five subordinates wanted";

  // Applying for a level whose conditions are unmet must leave no change under way, which the
  // status request on the next line confirms with its "handle" error.
  EXPECT_EQ(send<UpgradeApi>("1", std::nullopt, "", "", "", "", "")->errorMsg(), "未满足升级条件");
  EXPECT_EQ(kit::field(send<CheckGradeStatusApi>()->error(), "type"), "handle");
  // This application is made to be cancelled. It is made again further down because the upgrade
  // order needs a pending change when it is paid.
  ASSERT_TRUE(send<UpgradeApi>("2", std::nullopt, "", "", "", "", "")->done());
  auto status = send<CheckGradeStatusApi>();
  ASSERT_TRUE(status->done());
  EXPECT_EQ(kit::field(status->result(), "toLevelName"), "省级代理");
  ASSERT_TRUE(send<CancelGradeApi>()->done());
  EXPECT_EQ(kit::field(send<CheckGradeStatusApi>()->error(), "type"), "handle");

  ASSERT_TRUE(send<UpgradeApi>("2", std::nullopt, "", "", "", "", "")->done());
  send<FirstAddToCartApi>("104", "1");
  // The payment completes the change by itself: the order is marked as an upgrade order, the level
  // becomes 2 and the pending level is cleared. No approval is sent in between.
  auto paid = send<PayOrderApi>(cartIds(), "405", "304", "", kit::crypto::md5Hex("123456"));
  ASSERT_TRUE(paid->done()) << paid->errorMsg().value_or("");
  EXPECT_TRUE(order(kit::value::integerValue(kit::field(paid->result(), "order_id"))).upgradeOrder);
  EXPECT_EQ(agent(SampleSeed::kCityAgent).level, 2);
  EXPECT_FALSE(agent(SampleSeed::kCityAgent).pendingLevel);

  as(SampleSeed::kTopAgent);
  // The message is compared within the whole reply, because this refusal comes as a list of
  // messages with one "error" entry.
  EXPECT_EQ(kit::field(send<ChangeGradeApi>()->reply(), "msgs"), kit::Json({{"error", "您已是最高级别"}}));
}

TEST_F(SampleServerTest, PicturesAreServedAsPngAndUploadsAsSent) {
  // A request without a response within five seconds gives an empty body, which then fails the
  // decoding and comparison checks instead of crashing.
  auto fetch = [](const std::string& url) {
    auto response = kit::SynchronousRequest::send(url, "GET", {}, "", 5);
    return response ? response->body : std::string();
  };
  // Asks the server anew on each call, so the second use sees the address set by the upload and
  // not the first one again.
  auto portraitUrl = [&] { return kit::value::description(kit::field(send<GetInformationApi>()->result(), "portrait")); };
  const std::string drawn = portraitUrl();
  // A search from the end limited to position 0 is a prefix test: the portrait's address must
  // begin with the server's own image path.
  ASSERT_EQ(drawn.rfind(sample_.baseUrl() + "img/", 0), 0u) << drawn;
  const std::string png = fetch(drawn);
  auto decoded = kit::PngCodec::decode(reinterpret_cast<const std::uint8_t*>(png.data()), png.size());
  ASSERT_TRUE(decoded) << "a picture the app can show";
  EXPECT_EQ(decoded->pixelWidth(), 160);
  const std::string logo = fetch(sample_.baseUrl() + "img/bank-icbc.png");
  auto logoPicture = kit::PngCodec::decode(reinterpret_cast<const std::uint8_t*>(logo.data()), logo.size());
  ASSERT_TRUE(logoPicture);
  EXPECT_EQ(logoPicture->pixelWidth(), 40) << "a logo the size a list row shows";
  EXPECT_NE(fetch(sample_.baseUrl() + "img/goods-102.png"), fetch(sample_.baseUrl() + "img/goods-101.png"))
      << "each name its own picture";

  const std::vector<std::uint8_t> jpeg = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 0xFF, 0xD9};
  ASSERT_TRUE(send<UpdateInformationApi>("", "", "", "", "", BaseAPI::ImageData(jpeg), "", "", "")->done());
  const std::string uploaded = portraitUrl();
  EXPECT_NE(uploaded, drawn) << "the new avatar has an address of its own";
  // Drawn pictures are served as PNG, but an upload must come back byte for byte, without
  // conversion.
  EXPECT_EQ(fetch(uploaded), std::string(jpeg.begin(), jpeg.end()));
}

// Every number a request carries is read within its range, and no sum wraps: a refused number
// leaves the cart as it was.
TEST_F(SampleServerTest, NumbersOfARequestAreRangeCheckedAndNoSumWraps) {
  // The huge number is the largest a signed 64-bit integer holds, so adding even 1 to it would
  // overflow. It parses correctly and has to be refused by range, whereas the twenty-digit number
  // in the table does not fit at all.
  const std::string most = std::to_string(SampleState::kMostPieces);
  const std::string huge = "9223372036854775807";
  struct Case {
    std::function<std::shared_ptr<BaseAPI>()> request;
    const char* refusal;  // nothing: carried out
  };
  // Each row is a function so that its request is built when its turn comes. The row with the
  // largest quantity fills the cart line; the next row's single piece is then one too many, and
  // the updates after it need that line's id from cartIds(). In "101--5" the first dash separates
  // goods from number, leaving -5.
  const Case cases[] = {
      {[&] { return send<AddToCartApi>("1011", "101", huge); }, "数量不正确"},
      {[&] { return send<AddToCartApi>("1011", "101", huge); }, "数量不正确"},
      {[&] { return send<AddToCartApi>("1011", "101", "-3"); }, "数量不正确"},
      {[&] { return send<AddToCartApi>("1011", "101", "0"); }, "数量不正确"},
      {[&] { return send<FirstAddToCartApi>("102", "99999999999999999999"); }, "数量不正确"},
      {[&] { return send<AddToCartApi>("1011", "101", most); }, nullptr},
      {[&] { return send<AddToCartApi>("1011", "101", "1"); }, "超出最大购买数量"},
      {[&] { return send<UpdateShopCartApi>(cartIds(), "-1"); }, "数量不正确"},
      {[&] { return send<UpdateShopCartApi>(cartIds(), huge); }, "数量不正确"},
      {[&] { return send<DeleteBookingOrderApi>("101-" + huge); }, "数量不正确"},
      {[&] { return send<DeleteBookingOrderApi>("101--5"); }, "数量不正确"},
      {[&] { return send<SaleGoodsApi>("101-" + huge); }, "数量不正确"},
      {[&] { return send<GetOrderListApi>(0UL, std::string()); }, "页码不正确"},
      {[&] { return send<BalanceDetailApi>("", "", huge); }, "页码不正确"},
      {[&] { return send<BalanceDetailApi>("", "", "-1"); }, "页码不正确"},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE("case " + std::to_string(i));
    auto api = cases[i].request();
    EXPECT_EQ(api->done(), cases[i].refusal == nullptr) << api->errorMsg().value_or("");
    if (cases[i].refusal) {
      EXPECT_EQ(api->errorMsg(), cases[i].refusal);
    }
  }
  // One line with the full quantity means that the refused additions and updates neither created a
  // line nor changed the number.
  const auto lines = state([](SampleState& s) { return s.cartLines; });
  ASSERT_EQ(lines.size(), 1u) << "the refused adds left no line";
  EXPECT_EQ(lines.front().number, SampleState::kMostPieces);
  auto quote = send<CreateOrderApi>(cartIds(), "403");
  ASSERT_TRUE(quote->done());
  // The stock covers 500 pieces of goods 101 and the rest is booked, so the split still adds up at
  // the largest quantity.
  EXPECT_EQ(kit::field(kit::field(quote->result(), "prepay"), "order_goods_number"), SampleState::kMostPieces - 500)
      << "the pieces beyond the stock are booked, none lost";
}

// Two of goods 101 named in one sale count together against the stock.
TEST_F(SampleServerTest, ARetailSaleCountsEachGoodsOnceHoweverOftenNamed) {
  const long long left = state([](SampleState& s) { return s.lastStock(SampleSeed::kMainAgent, 101); });
  // Each half alone fits the stock, but two of them exceed it. With 10 left, half is 6 and the
  // sale asks for 12, so checking the entries one by one would wrongly let it through.
  const std::string half = std::to_string(left / 2 + 1);
  EXPECT_EQ(send<SaleGoodsApi>("101-" + half + ",101-" + half)->errorMsg(), "芸汐玻尿酸补水面膜库存不足");
  // The comma at the end is accepted and adds no entry. The pieces sold are 1 + 2 = 3.
  EXPECT_TRUE(send<SaleGoodsApi>("101-1,101-2,")->done());
  EXPECT_EQ(state([](SampleState& s) { return s.lastStock(SampleSeed::kMainAgent, 101); }), left - 3);
}

// A balance near the top takes no top-up beyond it; freight of the smallest steps at the
// largest price a template takes stops at the largest sum rather than wrap.
TEST_F(SampleServerTest, BalancesAndFreightStopShortOfWrapping) {
  // The balance is left with room for exactly 100 cents. A top-up of 2 is refused when asked for,
  // before any payment, while 1 fits and brings the balance precisely to the limit.
  state([](SampleState& s) { s.agent(SampleSeed::kMainAgent)->balance = SampleWalletDesk::kLargestBalance - 100; });
  EXPECT_EQ(send<GetRePayOrderApi>("alipay", "2")->errorMsg(), "余额超出上限");
  auto last = send<GetRePayOrderApi>("alipay", "1");
  EXPECT_TRUE(last->done());
  const std::string tradeNo = kit::value::description(kit::field(last->result(), "out_trade_no"));
  // Settles the trade directly in the server's state by its number, so no payment provider is
  // needed here.
  EXPECT_EQ(state([&](SampleState& s) { return SamplePaymentDesk::settle(s, tradeNo); }), "success");
  EXPECT_EQ(agent(SampleSeed::kMainAgent).balance, SampleWalletDesk::kLargestBalance);

  // The price is 999999999999 cents per step of 0.01. Around 9.2 million such steps exceed the
  // largest 64-bit number, so the product must be capped before it is formed, not checked after it
  // has wrapped.
  const long long dearest = *SampleMoney::parse("9999999999.99");
  const SampleFreightTemplate steep{990, SampleSeed::kTopAgent, 1, 440000, "0.01", dearest, "0.01", dearest, false};
  const long long grams = 10 * SampleState::kMostPieces * 300;  // ten full lines of goods 101
  EXPECT_EQ(SampleState::freight(steep, grams), std::numeric_limits<long long>::max());
  EXPECT_EQ(SampleMoney::add(std::numeric_limits<long long>::max(), 1), std::numeric_limits<long long>::max());
  // The smallest 64-bit number has no positive counterpart of the same type, so simply negating it
  // to print its digits would overflow.
  EXPECT_EQ(SampleMoney::text(std::numeric_limits<long long>::min()), "-92233720368547758.08");
}

// A top-up reaches the balance only when the payment provider says the payer confirmed it,
// once however often it says so; the provider's word for a trade never asked for moves nothing.
TEST_F(SampleServerTest, ATopUpIsCreditedWhenTheProviderConfirmsItAndOnlyOnce) {
  sdk::PaymentService::shared().setAddress(sample_.paymentServiceUrl());
  // Turns the provider's asynchronous answer into a plain bool by running the main loop until the
  // callback has set it. No answer within ten seconds counts as false, so the optional keeps "not
  // yet answered" apart from "refused".
  const auto provider = [](const char* channel, kit::HttpArguments fields) {
    std::optional<bool> taken;
    sdk::PaymentService::shared().confirm(channel, std::move(fields), [&taken](bool answer) { taken = answer; });
    kit::RunLoop::main().runUntil([&taken] { return taken.has_value(); }, 10);
    return taken.value_or(false);
  };
  const long long start = agent(SampleSeed::kMainAgent).balance;
  auto alipay = send<GetRePayOrderApi>("alipay", "12.34");
  const std::string order = kit::value::description(kit::field(alipay->result(), "pay"));
  EXPECT_EQ(agent(SampleSeed::kMainAgent).balance, start) << "asking for the pay request moves nothing";
  // The same confirmation is sent twice and accepted twice, since a provider may repeat a notice.
  // The balance must still rise by 1234 cents, not 2468.
  for (int notice = 0; notice < 2; ++notice) EXPECT_TRUE(provider("alipay", {{"order", order}}));
  EXPECT_EQ(agent(SampleSeed::kMainAgent).balance, start + 1234) << "credited once";

  auto weixin = send<GetRePayOrderApi>("weixin", "1");
  // For this channel "pay" is an object whose prepayid identifies the trade; for the other it is
  // one order text. Its 100 cents bring the total gain to 1334.
  const std::string prepayId = kit::value::description(kit::field(kit::field(weixin->result(), "pay"), "prepayid"));
  EXPECT_TRUE(provider("weixin", {{"prepayid", prepayId}}));
  EXPECT_EQ(agent(SampleSeed::kMainAgent).balance, start + 1334);

  // Unknown trade numbers and a confirmation without fields are refused, and the balance check
  // after them proves that nothing was credited.
  EXPECT_FALSE(provider("alipay", {{"order", "out_trade_no=\"TU999999\""}}));
  EXPECT_FALSE(provider("weixin", {{"prepayid", "TU1"}}));
  EXPECT_FALSE(provider("alipay", {}));
  EXPECT_EQ(agent(SampleSeed::kMainAgent).balance, start + 1334);
  EXPECT_TRUE(provider("alipay", {{"order", std::string("out_trade_no=\"") + SamplePages::kCoinTradeNo + "\""}}))
      << "the partner page's coin purchase";
}

// Lists come newest first (orders of one moment as they were made), filtered, a page at a
// time, however the orders were added.
TEST_F(SampleServerTest, OrderListsPageTheirOwnersOrdersNewestFirst) {
  std::vector<long long> expected;  // 李娜's orders of status 5, newest first
  // Every fifth order goes to another buyer, which leaves 20 of the 25 to the main agent, 10 of
  // them done. Ages repeat every seven orders, so the insertion order is not the order by time.
  state([&](SampleState& s) {
    for (long long i = 0; i < 25; ++i) {
      SampleOrder order;
      order.id = 9000 + i;
      order.sn = "LZT" + std::to_string(i);
      order.buyerId = i % 5 == 4 ? SampleSeed::kCityAgent : SampleSeed::kMainAgent;
      order.consignorId = SampleSeed::kTopAgent;
      order.status = i % 2 ? SampleOrderStatus::Done : SampleOrderStatus::Shipped;
      order.createdAt = s.now - static_cast<double>(i % 7) * 3600;  // older and newer mixed, some at one moment
      s.orders.push_back(order);
    }
    for (const auto& order : s.orders) {
      if (order.buyerId == SampleSeed::kMainAgent && order.status == SampleOrderStatus::Done) expected.push_back(order.id);
    }
    // The stable sort keeps orders of equal time in the order they were added: 9001 and 9015 are
    // both one hour old, so 9001 must be listed first. An ordinary sort could swap them and make
    // the expectation random.
    std::stable_sort(expected.begin(), expected.end(),
                     [&](long long a, long long b) { return s.order(a)->createdAt > s.order(b)->createdAt; });
  });
  std::vector<long long> listed;
  // The three pages together must give the expected ids exactly, so an order repeated or skipped
  // at a page boundary fails the comparison. Each page must also report the total of the whole
  // filtered list, not its own row count.
  for (unsigned long page = 1; page <= 3; ++page) {
    auto api = send<GetOrderListApi>(page, std::string("5"));
    ASSERT_TRUE(api->done());
    EXPECT_EQ(kit::field(api->result(), "total"), static_cast<long long>(expected.size()));
    for (const auto& row : kit::field(api->result(), "data")) listed.push_back(kit::value::integerValue(kit::field(row, "id")));
  }
  EXPECT_EQ(listed, expected);
  // An empty status asks for orders in all states.
  auto all = send<GetOrderListApi>(1UL, std::string());
  EXPECT_EQ(kit::field(all->result(), "total"), 6 + 20) << "her six seeded and twenty of the new";
}

// The partner page carries links the app acts on (an order text to pay; a page to share with
// its text and picture) and answers below its base; the usage page has its text.
TEST_F(SampleServerTest, ThePartnerAndUsagePagesAreServedBelowTheirAddresses) {
  // Unlike a plain fetch, an answer other than 200 also becomes an empty text here, so an error
  // page cannot pass for the page wanted.
  auto fetch = [](const std::string& url) {
    auto response = kit::SynchronousRequest::send(url, "GET", {}, "", 5);
    return response && response->status == 200 ? response->body : std::string();
  };
  const std::string base = sample_.partnerBaseUrl();
  // The partner address is the server's base address with its last four characters replaced, so
  // both share the same host and port.
  ASSERT_EQ(base, sample_.baseUrl().substr(0, sample_.baseUrl().size() - 4) + "partner/");
  // The uuid is the URL-encoded form of a bold tag. The server has to decode it and then escape it
  // for HTML, which is why the entity form is looked for below.
  const kit::HtmlDocument page(fetch(base + "?uuid=%3Cb%3E&ueid=&level=2&appType=IOS"));
  EXPECT_EQ(page.title(), "雀鸣社");
  EXPECT_NE(page.html().find("&lt;b&gt;"), std::string::npos) << "the query shows as text, not markup";
  // Links are kept in page order and those without the "lz:" prefix are passed over. The checks
  // below rely on the charge link coming first and the share link second.
  std::vector<std::string> bridge;
  for (const auto& link : page.links()) {
    if (link.href.rfind("lz:", 0) == 0) bridge.push_back(link.href);
  }
  ASSERT_EQ(bridge.size(), 2u);
  const auto order = QuemingBridgeLink::chargeOrder(bridge[0]);
  ASSERT_TRUE(order) << bridge[0];
  // Rebuilding the link from the parsed order proves that parsing lost nothing, neither at the
  // front nor at the end.
  EXPECT_EQ(bridge[0], "lz:charge:" + *order) << "the whole order text, no \":\" in it";
  EXPECT_NE(order->find("total_fee=\"10.00\""), std::string::npos);
  const auto share = QuemingBridgeLink::share(bridge[1]);
  ASSERT_TRUE(share) << bridge[1];
  EXPECT_EQ(share->link.rfind("url=" + base + "&", 0), 0u) << share->link;
  EXPECT_EQ(share->text, "和我一起在雀鸣社赚雀鸣币");
  EXPECT_EQ(share->imageUrl, sample_.baseUrl() + "img/partner-share.png");
  for (const char* answer : {"succeed", "failure", "shareSucceed"}) {
    EXPECT_FALSE(kit::HtmlDocument(fetch(base + answer + "?uuid=u&appType=IOS")).title().empty()) << answer;
  }
  EXPECT_EQ(kit::HtmlDocument(fetch(sample_.usagePageUrl())).title(), "使用说明");
}

// Two servers on one fixed clock draw the same codes; on the real clock each draws its own.
TEST_F(SampleServerTest, AServerOnAFixedClockDrawsTheSameCodesEveryRun) {
  const std::string mobile = agent(SampleSeed::kMainAgent).mobile;
  // Joins an SMS code and a session token, so both kinds of random value are compared at once. The
  // server is a parameter because the fixture's state helper reaches sample_ alone.
  auto drawn = [&](SampleServer& server) {
    return server.inspect([&](SampleState& s) { return s.sendSms(mobile, "bank") + s.newToken(); });
  };
  SampleServer other;
  // Both servers are reset to the same time right before drawing, so neither has drawn anything
  // since. An extra draw on one side would put the two sequences out of step.
  sample_.reset(1768478400);
  other.reset(1768478400);
  EXPECT_EQ(drawn(sample_), drawn(other));
  sample_.reset();
  other.reset();
  EXPECT_NE(drawn(sample_), drawn(other));
}

}  // namespace
}  // namespace lz::test
