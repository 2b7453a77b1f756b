// Every request class against the local server: what the server receives for each, written
// out row by row from the endpoint lists on their own, apart from the catalogue table that
// the request layer is built on, so that a slip in either is caught by the other.
#include "api/AccountRequests.h"
#include "api/ApiTest.h"
#include "api/ContentRequests.h"
#include "api/DeliveryRequests.h"
#include "api/GoodsRequests.h"
#include "api/OrderRequests.h"
#include "api/PaymentRequests.h"
#include "api/TeamRequests.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>

namespace lz::test {
namespace {

using Pairs = TestServer::Pairs;

// Where the server finds the session token.
enum class Token {
  // One value covers two of the catalogue's placements, UrlQuery and OwnQuery, because the server
  // cannot tell them apart once the URL has arrived. The catalogue counts 53 of the first and 15
  // of the second, which together are the 68 rows marked Query.
  Query,     // in the URL's query (through the relative path or the class's own query)
  // The row's method decides the place: AddToCartApi is a POST and carries the token among its
  // form fields, while CreateOrderApi and BalanceDetailApi are GETs and carry it in the query.
  Argument,  // the argument `token`: in the body of a POST, in the query of a GET
  // Used by MakeDeliverApi and CheckQRCodeApi. The token is then added to both expected lists, so
  // leaving it out of either one fails the row.
  Both,      // in the query and in the body
  // Seven rows, LoginApi and EditMyPhoneApi among them, expect no token. Nothing is added to their
  // lists, and as the lists are compared whole, a token that is sent anyway fails the row.
  None,
};

// What an upload's file part must be called. The contents are not kept here: the three upload rows
// send kJpeg, and the test compares the received bytes with it directly.
struct File {
  // The multipart field name, "portrait" for UpdateInformationApi and "inhand" for the other two
  // uploads.
  std::string part;
  // Must not be empty, because the test tells a file from an ordinary multipart field by its
  // having a file name.
  std::string fileName;
};

// One expected request. Rows are filled by position, and query and body have the same type, so
// swapping those two braces still compiles and shows up only when the test runs. A new field
// belongs at the end with a default, or the existing rows no longer line up.
struct Row {
  // Compared with the name in the request's own endpoint and, as a set, with the whole catalogue,
  // so it has to match letter for letter, including spellings such as DeveliveryShippingApi and
  // FeekBackApi.
  std::string className;
  // Builds the request when called, not when the table is built, so the object is constructed
  // inside the running test, after the fixture has been set up.
  std::function<std::shared_ptr<BaseAPI>()> make;
  // Written "GET" or "POST" in capitals. Besides being compared with what arrives, it steers where
  // an Argument token is expected and feeds the count of GETs, both by plain string comparison.
  std::string method;
  // Has no leading slash and no query: the test puts "/api/" in front and compares the query
  // separately.
  std::string path;  // under the API base URL
  Token token;
  // Not reserved for GETs. GetFindPasswordVerifyCodeApi is a POST whose mobile number is expected
  // here, with an empty body.
  Pairs query;  // besides the token
  // May hold more fields than the class has arguments: RegisterApi takes twelve and sends
  // thirteen, since the one password also goes out as confirm_password.
  Pairs body;   // besides the token: form fields, or the fields of a multipart body
  // The default lets a row stop after its body. Leaving it out is an expectation too: the test
  // then requires that the request has no multipart parts.
  std::optional<File> file = std::nullopt;
};

// Sent by the three upload rows and compared byte for byte on arrival. The zero in fifth place
// matters: code that handled the image as a C string would cut it to four bytes and fail the
// comparison.
const std::vector<std::uint8_t> kJpeg = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 0x4A, 0xFF, 0xD9};

// Wraps a constructor call for later. Api is named by the row and Args are deduced by value, so a
// string literal is kept as a const char* and converted when the constructor runs. Where a row
// needs a particular type it spells it out, as in 4LL or std::string("all").
template <class Api, class... Args>
std::function<std::shared_ptr<BaseAPI>()> make(Args... args) {
  // The closure holds copies of the arguments and passes them on as const, so a second call would
  // build a separate request from the same values. Only the pointer is copied for a literal, which
  // is fine because literals live as long as the program; a pointer to a local buffer would
  // dangle.
  return [=] { return std::make_shared<Api>(args...); };
}

// Built on the first call and then shared, so the tests that walk the rows read one and the same
// table.
const std::vector<Row>& rows() {
  // Most text values are "v-" plus the name of the argument they are passed as, which makes them
  // distinct within a request: two arguments swapped inside a class show up as a wrong value under
  // a key. The key can differ a lot from the argument, as in ChangeTeamApi, where "v-season" is
  // expected under "content". Values such as "asc" or "2017-5" stand where a row uses a realistic
  // value instead.
  static const std::vector<Row> table = {
      // Account and membership.
      {"LoginApi", make<LoginApi>("v-phone", "v-password"), "POST", "login", Token::None, {},
       {{"mobile", "v-phone"}, {"password", "v-password"}}},
      {"GetVerifyCodeApi", make<GetVerifyCodeApi>("v-phone"), "POST", "sendRegCode", Token::None, {},
       {{"mobile", "v-phone"}}},
      {"CheckInviteCodeApi", make<CheckInviteCodeApi>("v-inviteCode"), "POST", "checkInviteCode", Token::None, {},
       {{"invite_code", "v-inviteCode"}}},
      {"RegisterApi",
       make<RegisterApi>("v-phone", "v-verifyCode", "v-password", "v-payPassword", "v-inviteCode", "v-realName",
                         "v-gender", "v-idCard", "v-idCardAddress", "v-address", "v-wechat", "v-wechatName"),
       "POST", "register", Token::None, {},
       {{"mobile", "v-phone"},
        {"password", "v-password"},
        {"confirm_password", "v-password"},
        {"pay_password", "v-payPassword"},
        {"mobile_code", "v-verifyCode"},
        {"invite_code", "v-inviteCode"},
        {"wechat_id", "v-wechat"},
        {"cid_name", "v-realName"},
        {"wechat_name", "v-wechatName"},
        {"sex", "v-gender"},
        {"cid", "v-idCard"},
        {"cid_address", "v-idCardAddress"},
        {"now_address", "v-address"}}},
      {"GetFindPasswordVerifyCodeApi", make<GetFindPasswordVerifyCodeApi>("v-phone"), "POST", "sendBackCode",
       Token::None, {{"mobile", "v-phone"}}, {}},
      {"FindPasswordApi", make<FindPasswordApi>("v-phone", "v-verify", "v-password", "v-confirmPassword"), "POST",
       "backPassword", Token::None, {},
       {{"mobile", "v-phone"},
        {"mobile_code", "v-verify"},
        {"password", "v-password"},
        {"confirm_password", "v-confirmPassword"}}},
      {"UpdateInformationApi",
       make<UpdateInformationApi>("v-wechatId", "v-provinceId", "v-cityId", "v-areaId", "v-address",
                                  BaseAPI::ImageData(kJpeg), "v-oldPassword", "v-newPassword", "v-confirmPassword"),
       "POST", "user/update", Token::Argument, {},
       {{"wechat_id", "v-wechatId"},
        {"province_id", "v-provinceId"},
        {"city_id", "v-cityId"},
        {"area_id", "v-areaId"},
        {"address", "v-address"},
        {"old_password", "v-oldPassword"},
        {"new_password", "v-newPassword"},
        {"confirm_password", "v-confirmPassword"}},
       File{"portrait", "portrait.jpeg"}},
      {"GetAuditInfoApi", make<GetAuditInfoApi>(), "GET", "auditUserInfo", Token::Query, {}, {}},
      {"UpdateAuditInfoApi",
       make<UpdateAuditInfoApi>(BaseAPI::ImageData(kJpeg), "v-wechatName", "v-sex", "v-idCardNo", "v-idCardAddress",
                                "v-nowAddress", "v-realName", "v-wechatId"),
       "POST", "postAuditUserInfo", Token::Query, {},
       {{"wechat_name", "v-wechatName"},
        {"sex", "v-sex"},
        {"cid", "v-idCardNo"},
        {"cid_address", "v-idCardAddress"},
        {"now_address", "v-nowAddress"},
        {"cid_name", "v-realName"},
        {"wechat_id", "v-wechatId"}},
       File{"inhand", "inhand.jpeg"}},
      {"ChangeGradeApi", make<ChangeGradeApi>(), "GET", "changeGrade", Token::Query, {}, {}},
      {"UpgradeApi",
       make<UpgradeApi>("v-toLevel", BaseAPI::ImageData(kJpeg), "v-wechatName", "v-sex", "v-idCardNo",
                        "v-idCardAddress", "v-nowAddress"),
       "POST", "changeGrade/upgrade", Token::Query, {},
       {{"to_level", "v-toLevel"},
        {"wechat_name", "v-wechatName"},
        {"sex", "v-sex"},
        {"cid", "v-idCardNo"},
        {"cid_address", "v-idCardAddress"},
        {"now_address", "v-nowAddress"}},
       File{"inhand", "inhand.jpeg"}},
      {"CancelGradeApi", make<CancelGradeApi>(), "GET", "changeGrade/cancel", Token::Query, {}, {}},
      {"CheckGradeStatusApi", make<CheckGradeStatusApi>(), "GET", "changeGrade/showUpgradeStatus", Token::Query, {},
       {}},
      {"GetLevelListAPI", make<GetLevelListAPI>(), "GET", "level/list", Token::Query, {}, {}},
      {"GetInviteCodeAPI", make<GetInviteCodeAPI>(4LL, std::string("all")), "POST", "inviteCode", Token::Query, {},
       {{"level", "4"}, {"type", "all"}}},
      {"GetInviteCodeListAPI", make<GetInviteCodeListAPI>(), "GET", "inviteCodeList", Token::Query, {}, {}},
      {"GetMyPhoneVerifyCodeApi", make<GetMyPhoneVerifyCodeApi>("v-phone"), "POST", "sendNewMobileCode",
       Token::Argument, {}, {{"mobile", "v-phone"}}},
      {"EditMyPhoneApi", make<EditMyPhoneApi>("v-phone", "v-verify"), "POST", "user/mobile", Token::None, {},
       {{"mobile", "v-phone"}, {"mobile_code", "v-verify"}}},
      {"GetAuthorizationLetterApi", make<GetAuthorizationLetterApi>(), "GET", "user/getAuthorizationLetter",
       Token::Query, {}, {}},
      {"GetInformationApi", make<GetInformationApi>(), "GET", "user/information", Token::Query, {}, {}},

      // Goods, cart and checkout.
      {"GetProductCateApi", make<GetProductCateApi>(), "GET", "category", Token::Query, {}, {}},
      {"GetProductListApi", make<GetProductListApi>("v-cId", "price", "asc", "2", "0"), "GET", "goods", Token::Query,
       {{"category", "v-cId"}, {"sort", "price"}, {"order", "asc"}, {"page", "2"}, {"not_sku", "0"}}, {}},
      {"GetProductDetailApi", make<GetProductDetailApi>("v-goodsId"), "GET", "goods/info", Token::Query,
       {{"goods_id", "v-goodsId"}}, {}},
      {"AddToCartApi", make<AddToCartApi>("v-sId", "v-goodsId", "v-num"), "POST", "cart/add", Token::Argument, {},
       {{"sku_id", "v-sId"}, {"goods_id", "v-goodsId"}, {"number", "v-num"}}},
      {"FirstAddToCartApi", make<FirstAddToCartApi>("v-goodsId", "v-number"), "POST", "cart/addGoodsToCart",
       Token::Query, {}, {{"goods_id", "v-goodsId"}, {"number", "v-number"}}},
      {"GetCartListApi", make<GetCartListApi>(), "GET", "carts", Token::Query, {}, {}},
      {"UpdateShopCartApi", make<UpdateShopCartApi>("v-goodsId", "v-goodsNum"), "POST", "cart/setNumber",
       Token::Argument, {}, {{"cart_id", "v-goodsId"}, {"number", "v-goodsNum"}}},
      {"DeleteShopCartApi", make<DeleteShopCartApi>("v-goodsId"), "POST", "cart/del", Token::Argument, {},
       {{"cart_ids", "v-goodsId"}}},
      {"DeleteBookingOrderApi", make<DeleteBookingOrderApi>("v-goodsId"), "POST", "delBookOrder", Token::Argument, {},
       {{"goods", "v-goodsId"}}},
      {"CreateOrderApi", make<CreateOrderApi>("v-cardId", "v-shippingModel"), "GET", "confirmOrder", Token::Argument,
       {{"cart_id", "v-cardId"}, {"freight_template_id", "v-shippingModel"}}, {}},
      {"GetCourierApi", make<GetCourierApi>(), "GET", "orderFreightTemplate", Token::Query, {}, {}},
      {"PayOrderApi", make<PayOrderApi>("v-cartIds", "v-shippingId", "v-addressId", "v-remark", "v-payPassword"),
       "POST", "orderDone", Token::Argument, {},
       {{"cart_id", "v-cartIds"},
        {"freight_template_id", "v-shippingId"},
        {"address_id", "v-addressId"},
        {"remark", "v-remark"},
        {"pay_password", "v-payPassword"}}},

      // Payment and wallet.
      {"GetRePayOrderApi", make<GetRePayOrderApi>("alipay", "v-money"), "POST", "payOrder", Token::Argument, {},
       {{"type", "alipay"}, {"money", "v-money"}}},
      {"BalanceDetailApi", make<BalanceDetailApi>("v-month", "v-type", "v-page"), "GET", "balanceList",
       Token::Argument, {{"type", "v-type"}, {"month", "v-month"}, {"page", "v-page"}}, {}},
      {"GetCashApi", make<GetCashApi>("v-bankId", "v-money", "v-payPassword"), "POST", "user/withdraw", Token::Query,
       {}, {{"bank_id", "v-bankId"}, {"money", "v-money"}, {"pay_password", "v-payPassword"}}},
      {"GetBankCardApi", make<GetBankCardApi>(), "GET", "userBank", Token::Query, {}, {}},
      {"GetBankCateApi", make<GetBankCateApi>(), "GET", "bankGroup", Token::Query, {}, {}},
      {"GetBankVerifyCodeApi", make<GetBankVerifyCodeApi>("v-phone"), "POST", "sendBankCode", Token::Argument, {},
       {{"mobile", "v-phone"}}},
      {"SaveBankCardApi", make<SaveBankCardApi>("v-cateId", "v-account", "v-mobile", "v-cardNum", "v-verifyCode"),
       "POST", "userBank/add", Token::Argument, {},
       {{"name", "v-account"},
        {"bank_group_id", "v-cateId"},
        {"card_number", "v-cardNum"},
        {"phone_number", "v-mobile"},
        {"mobile_code", "v-verifyCode"}}},
      {"DeleteBankCardApi", make<DeleteBankCardApi>("v-bankId"), "POST", "userBank/del", Token::Argument, {},
       {{"id", "v-bankId"}}},
      {"GetPayVerifyCodeApi", make<GetPayVerifyCodeApi>("v-phone"), "POST", "sendPayPasswordCode", Token::Argument,
       {}, {{"mobile", "v-phone"}}},
      {"UpdatePayPasswordApi", make<UpdatePayPasswordApi>("v-payPassword", "v-verifyCode"), "POST",
       "user/payPassword", Token::Argument, {}, {{"pay_password", "v-payPassword"}, {"mobile_code", "v-verifyCode"}}},

      // Orders.
      {"GetOrderListApi", make<GetOrderListApi>(3UL, std::string("v-status")), "GET", "order", Token::Query,
       {{"page", "3"}, {"status", "v-status"}}, {}},
      {"GetChildOrderListApi", make<GetChildOrderListApi>(3UL, std::string("v-status")), "GET", "order/child",
       Token::Query, {{"page", "3"}, {"status", "v-status"}}, {}},
      {"GetOrderDetailApi", make<GetOrderDetailApi>("v-orderId"), "GET", "orderInfo", Token::Query,
       {{"order_id", "v-orderId"}}, {}},
      {"GetOrderNumberApi", make<GetOrderNumberApi>(), "GET", "orderNumber", Token::Query, {}, {}},
      {"GetChildOrderNumberApi", make<GetChildOrderNumberApi>(), "GET", "childOrderNumber", Token::Query, {}, {}},
      {"ConfirmOrderApi", make<ConfirmOrderApi>("v-orderId"), "POST", "doneOrder", Token::Query, {},
       {{"order_id", "v-orderId"}}},
      {"AuditOrderApi", make<AuditOrderApi>("v-orderId"), "POST", "auditOrder", Token::Query, {},
       {{"order_id", "v-orderId"}}},
      {"CancelOrderApi", make<CancelOrderApi>("v-orderId"), "POST", "cancelOrder", Token::Query, {},
       {{"order_id", "v-orderId"}}},

      // Delivery and addresses.
      {"DeveliveryShippingApi", make<DeveliveryShippingApi>("v-orderId", "v-shippingId"), "POST",
       "deliveryOrderDoNotScanCode", Token::Query, {}, {{"order_id", "v-orderId"}, {"logistics_sn", "v-shippingId"}}},
      {"MakeDeliverApi", make<MakeDeliverApi>("v-orderId", "v-code", "v-shippingNo"), "POST", "deliveryOrder",
       Token::Both, {}, {{"code", "v-code"}, {"logistics_sn", "v-shippingNo"}, {"order_id", "v-orderId"}}},
      {"CheckQRCodeApi", make<CheckQRCodeApi>("v-qrCode", "v-goodsId", "v-orderId"), "POST", "deliveryScanGoods",
       Token::Both, {}, {{"code", "v-qrCode"}, {"goods_id", "v-goodsId"}, {"order_id", "v-orderId"}}},
      {"GetDeliveryCodeApi", make<GetDeliveryCodeApi>("v-orderId"), "GET", "getSaveGoodsCode", Token::Query,
       {{"order_id", "v-orderId"}}, {}},
      {"DeleteDeliveryApi", make<DeleteDeliveryApi>("v-orderId", "v-code"), "POST", "delSaveGoodsCode", Token::Query,
       {}, {{"order_id", "v-orderId"}, {"code", "v-code"}}},
      {"GetAgentShippingApi", make<GetAgentShippingApi>("v-orderId", "1"), "POST", "agentChooseFreight", Token::Query,
       {}, {{"order_id", "v-orderId"}, {"company", "1"}}},
      {"AgentShippingApi", make<AgentShippingApi>("v-orderId", "v-shippingId"), "POST", "agentOrder", Token::Query, {},
       {{"order_id", "v-orderId"}, {"freight_template_id", "v-shippingId"}}},
      {"CompanyAgentShippingApi", make<CompanyAgentShippingApi>("v-orderId", "v-shippingId"), "POST",
       "companyAgentOrder", Token::Query, {}, {{"order_id", "v-orderId"}, {"freight_template_id", "v-shippingId"}}},
      {"GetShippingStatusApi", make<GetShippingStatusApi>("v-orderId"), "GET", "seeLogistics", Token::Query,
       {{"order_id", "v-orderId"}}, {}},
      {"GetShippingModelListApi", make<GetShippingModelListApi>(), "GET", "freightTemplate", Token::Query, {}, {}},
      {"AddShippingModelApi",
       make<AddShippingModelApi>("v-expressId", "v-provinceId", "v-firstWeight", "v-firstWeightPrice", "v-addedWeight",
                                 "v-addedWeightPrice", "0"),
       "POST", "freightTemplate/add", Token::Argument, {},
       {{"express_id", "v-expressId"},
        {"province_id", "v-provinceId"},
        {"first_weight", "v-firstWeight"},
        {"first_weight_price", "v-firstWeightPrice"},
        {"added_weight", "v-addedWeight"},
        {"added_weight_price", "v-addedWeightPrice"},
        {"is_default", "0"}}},
      {"DeleteShippingModelApi", make<DeleteShippingModelApi>("v-expressId"), "POST", "freightTemplate/del",
       Token::Argument, {}, {{"id", "v-expressId"}}},
      {"SetDefaultShippingApi", make<SetDefaultShippingApi>("v-expressId"), "POST", "freightTemplate/default",
       Token::Argument, {}, {{"id", "v-expressId"}}},
      {"GetShippingCompanyApi", make<GetShippingCompanyApi>(), "GET", "express", Token::Query, {}, {}},
      {"AddressListApi", make<AddressListApi>(), "GET", "userAddress", Token::Query, {}, {}},
      {"AddAddressApi", make<AddAddressApi>("v-name", "v-mobile", "v-proId", "v-cityId", "v-areaId", "v-address"),
       "POST", "userAddress/add", Token::Argument, {},
       {{"name", "v-name"},
        {"phone_number", "v-mobile"},
        {"province_id", "v-proId"},
        {"city_id", "v-cityId"},
        {"area_id", "v-areaId"},
        {"address", "v-address"}}},
      {"ChangeAddressApi",
       make<ChangeAddressApi>("v-addressId", "v-name", "v-mobile", "v-proId", "v-cityId", "v-areaId", "v-address"),
       "POST", "userAddress/update", Token::Argument, {},
       {{"id", "v-addressId"},
        {"name", "v-name"},
        {"phone_number", "v-mobile"},
        {"province_id", "v-proId"},
        {"city_id", "v-cityId"},
        {"area_id", "v-areaId"},
        {"address", "v-address"}}},
      {"DeleteAddressApi", make<DeleteAddressApi>("v-ID"), "POST", "userAddress/del", Token::Argument, {},
       {{"id", "v-ID"}}},
      {"SetDefaultApi", make<SetDefaultApi>("v-ID"), "POST", "userAddress/default", Token::Argument, {},
       {{"id", "v-ID"}}},
      {"GetRegionListApi", make<GetRegionListApi>(), "GET", "province/newProvinceCityArea", Token::Query, {}, {}},

      // Team and stock.
      {"GetStockApi", make<GetStockApi>(), "GET", "user/stock", Token::Query, {}, {}},
      {"GetStockUserStockApi", make<GetStockUserStockApi>("v-userId", "v-page"), "GET", "user/stockUserStockForPage",
       Token::Query, {{"user_id", "v-userId"}, {"page", "v-page"}}, {}},
      {"GetParentUserStockApi", make<GetParentUserStockApi>("v-userId", "v-page"), "GET",
       "user/parentUserStockForPage", Token::Query, {{"user_id", "v-userId"}, {"page", "v-page"}}, {}},
      {"GetUserChildAPI", make<GetUserChildAPI>(), "GET", "user/child", Token::Query, {}, {}},
      {"GetParentUserListAPI", make<GetParentUserListAPI>("v-userId", "v-page"), "GET", "user/stockUserListForPage",
       Token::Query, {{"user_id", "v-userId"}, {"page", "v-page"}}, {}},
      {"GetStockUserListAPI", make<GetStockUserListAPI>("v-userId", "v-page"), "GET", "user/parentUserListForPage",
       Token::Query, {{"user_id", "v-userId"}, {"page", "v-page"}}, {}},
      {"GetScoreInformationApi", make<GetScoreInformationApi>(), "GET", "score/index", Token::Query, {}, {}},
      {"SubmitScoreApi", make<SubmitScoreApi>("v-score", "v-content"), "POST", "score", Token::Query, {},
       {{"score", "v-score"}, {"content", "v-content"}}},
      {"GetMyScoreApi", make<GetMyScoreApi>(""), "GET", "selfScoreInfo", Token::Query, {{"month", ""}}, {}},
      {"GetChangeInfoApi", make<GetChangeInfoApi>(), "GET", "replaceTeam/index", Token::Query, {}, {}},
      {"ChangeTeamApi", make<ChangeTeamApi>("v-season", "v-type"), "POST", "replaceTeam", Token::Query, {},
       {{"content", "v-season"}, {"type", "v-type"}}},
      {"GetRebateListApi", make<GetRebateListApi>("2017-5", "1", "v-page"), "GET", "user/getRebateList", Token::Query,
       {{"month", "2017-5"}, {"type", "1"}, {"page", "v-page"}}, {}},
      {"RebateApi", make<RebateApi>("v-rebateId"), "POST", "user/rebate", Token::Query, {}, {{"id", "v-rebateId"}}},
      {"GetPerformanceReportAPI", make<GetPerformanceReportAPI>("v-month"), "GET", "performanceReport", Token::Query,
       {{"month", "v-month"}}, {}},
      {"GetSaleGoodsApi", make<GetSaleGoodsApi>(), "GET", "retailLog/getGoodsList", Token::Query, {}, {}},
      {"SaleGoodsApi", make<SaleGoodsApi>("5-2,7-1,"), "POST", "retailLog/record", Token::Query, {},
       {{"goods_str", "5-2,7-1,"}}},
      {"SaleLogsApi", make<SaleLogsApi>("v-month", "v-page"), "GET", "retailLog/log", Token::Query,
       {{"month", "v-month"}, {"page", "v-page"}}, {}},

      // Content.
      {"GetArticleCategoryAPI", make<GetArticleCategoryAPI>(), "GET", "articleCategory", Token::Query, {}, {}},
      {"GetArticleListAPI", make<GetArticleListAPI>(std::string("v-categoryId"), 2LL, std::string("")), "GET",
       "article", Token::Query, {{"category_id", "v-categoryId"}, {"page", "2"}, {"search", ""}}, {}},
      {"GetVideoCategoryAPI", make<GetVideoCategoryAPI>(), "GET", "videoCategory", Token::Query, {}, {}},
      {"GetVideoListAPI", make<GetVideoListAPI>(std::string("v-categoryId"), 2LL, 0UL), "GET", "video", Token::Query,
       {{"category_id", "v-categoryId"}, {"page", "2"}, {"type", "0"}}, {}},
      {"GetVideoDetailApi", make<GetVideoDetailApi>("v-videoId"), "GET", "video/show", Token::Query,
       {{"id", "v-videoId"}}, {}},
      {"AddLikeApi", make<AddLikeApi>("v-videoId"), "POST", "video/addLike", Token::Query, {}, {{"id", "v-videoId"}}},
      {"GetMessageListAPI", make<GetMessageListAPI>(2LL), "GET", "message", Token::Query, {{"page", "2"}}, {}},
      {"PostMessageReadAPI", make<PostMessageReadAPI>("v-messageId"), "POST", "message/read", Token::Query, {},
       {{"id", "v-messageId"}}},
      {"GetMessageInfoAPI", make<GetMessageInfoAPI>("v-messageId"), "GET", "message/info", Token::Query,
       {{"id", "v-messageId"}}, {}},
      {"GetSystemCountApi", make<GetSystemCountApi>(), "GET", "message/unreadNumber", Token::Query, {}, {}},
      {"HomeMessageApi", make<HomeMessageApi>(), "GET", "unreadNumber", Token::Query, {}, {}},
      {"FeekBackApi", make<FeekBackApi>("v-content"), "POST", "userFeedBack/add", Token::Argument, {},
       {{"content", "v-content"}}},
      {"GetServiceQQApi", make<GetServiceQQApi>(), "GET", "serviceQq", Token::Query, {}, {}},
  };
  // The reference stays valid until the program ends, because the table is a function-local
  // static.
  return table;
}

// Puts pairs in order by key and then value, so that two lists can be compared without regard to
// the order of sending. The argument is a copy, which leaves the caller's list as it was. Repeated
// pairs stay in, so a parameter sent twice does not match one expected once; a map would hide
// that.
Pairs sorted(Pairs pairs) {
  std::sort(pairs.begin(), pairs.end());
  return pairs;
}

// Text for failure messages, such as "page=2 sort=price ". It is streamed into the expectations,
// which evaluate it only when they fail.
std::string describe(const Pairs& pairs) {
  std::string text;
  for (const auto& [key, value] : pairs) text += key + "=" + value + " ";
  return text;
}

using RequestCatalogueTest = ApiTest;

// For each row: build the request, run it against the local server, then compare method, path,
// query, body and file with what the server recorded. Expected and received lists are both sorted
// and compared whole, so a missing, extra or repeated field fails just as a wrong value does.
TEST_F(RequestCatalogueTest, EveryClassSendsWhatItsEndpointSays) {
  for (const auto& row : rows()) {
    // Adds the class name to failures raised in this pass of the loop; the expectations below do
    // not mention which row they belong to.
    SCOPED_TRACE(row.className);
    // Has to come before the request runs, since the count below is meant to cover this row alone.
    server_.clearRequests();
    auto api = row.make();
    // Catches a class that is wired to another class's catalogue entry, even where the two would
    // send similar requests.
    EXPECT_EQ(api->endpoint().className, row.className) << "the class runs on its own catalogue row";
    run(api);
    // Exactly one request may arrive, so a repeat or an extra call fails. This is an assertion
    // because the next line dereferences the last request; when it fails, the whole test ends and
    // the remaining rows are not tried.
    ASSERT_EQ(server_.requestCount(), 1u);
    // A copy held for this pass of the loop. The file pointer set further down points into its
    // parts, so it must outlive that pointer.
    const auto received = *server_.lastRequest();

    EXPECT_EQ(received.method, row.method);
    EXPECT_EQ(received.path, "/api/" + row.path);

    // For a GET with Token::Argument, such as CreateOrderApi, this is true and tokenInBody is
    // false; for a POST such as AddToCartApi it is the other way round. Both gives true twice and
    // None gives false twice.
    bool tokenInQuery = row.token == Token::Query || row.token == Token::Both ||
                        (row.token == Token::Argument && row.method == "GET");
    bool tokenInBody = row.token == Token::Both || (row.token == Token::Argument && row.method == "POST");
    // The expected lists are copied before the token is added, because the rows are shared and
    // const.
    Pairs query = row.query;
    if (tokenInQuery) query.emplace_back("token", kToken);
    Pairs body = row.body;
    if (tokenInBody) body.emplace_back("token", kToken);

    // For GetProductDetailApi, for example, this demands exactly goods_id and token, in either
    // order.
    EXPECT_EQ(sorted(received.query), sorted(query)) << "received " << describe(received.query);

    // Gathers the fields of both body kinds into one list, so that rows need not say whether a
    // body is a plain form or multipart. UpdateInformationApi's token is found this way among the
    // multipart fields.
    Pairs receivedBody = received.form;
    const TestServer::Part* file = nullptr;
    for (const auto& part : received.parts) {
      // A part without a file name is an ordinary field and joins the body list; a part with one
      // is kept aside as the file.
      if (part.fileName.empty()) {
        receivedBody.emplace_back(part.name, part.data);
      } else {
        // Taking the address is valid because the loop variable is a reference to the element in
        // received.parts, not a copy of it.
        file = &part;
      }
    }
    // Runs for GETs as well, whose expected body is empty, so a GET that carries form fields fails
    // here.
    EXPECT_EQ(sorted(receivedBody), sorted(body)) << "received " << describe(receivedBody);

    if (row.file) {
      // Stops the test before the lines below would dereference a null pointer.
      ASSERT_NE(file, nullptr) << "no file part";
      EXPECT_EQ(file->name, row.file->part);
      EXPECT_EQ(file->fileName, row.file->fileName);
      // The type expected is the generic one, although the file names end in .jpeg.
      EXPECT_EQ(file->contentType, "application/octet-stream");
      // The expected string is built from the iterator range, which keeps the length and the zero
      // byte.
      EXPECT_EQ(file->data, std::string(kJpeg.begin(), kJpeg.end()));
      EXPECT_TRUE(received.form.empty()) << "an upload is multipart";
    } else {
      // Together with the next check this makes a plain row strict: its fields must have come as a
      // form, since the body comparison above would accept them from multipart parts too.
      EXPECT_EQ(file, nullptr);
      EXPECT_TRUE(received.parts.empty()) << "no multipart body";
    }
  }
}

// Tested apart from the rows because their loop puts "/api/" before each path, and this request
// goes elsewhere.
TEST_F(RequestCatalogueTest, TheStoreLookupGoesToItsOwnAddressWithoutToken) {
  run(std::make_shared<GetAppStoreVersionApi>());
  ASSERT_EQ(server_.requestCount(), 1u);
  const auto received = *server_.lastRequest();
  EXPECT_EQ(received.method, "GET");
  EXPECT_EQ(received.path, "/store/lookup");
  // Compared whole and unsorted, which is enough for a single pair; a token added to the query
  // would make a second pair and fail.
  EXPECT_EQ(received.query, (Pairs{{"id", "123"}}));
}

// Guards completeness: a class added to the catalogue without a row here, or a row without a
// catalogue entry, makes the two name sets differ. The fixed numbers then have to be changed along
// with them.
TEST_F(RequestCatalogueTest, TheExpectedRowsAndTheCatalogueNameTheSame101Classes) {
  // Seeded with the store lookup, which the catalogue lists but rows() does not: 1 + 100 rows =
  // 101.
  std::set<std::string> expected{"GetAppStoreVersionApi"};
  int gets = 1;  // the store lookup
  for (const auto& row : rows()) {
    // insert() reports false in second when the name is already there, so a row pasted twice is
    // named here and not silently merged by the set.
    EXPECT_TRUE(expected.insert(row.className).second) << row.className << " twice";
    // The comparison adds 1 or 0. With 51 GET rows the total is 1 + 51 = 52, and what remains of
    // the 101, 49, are the POSTs.
    gets += row.method == "GET";
  }
  EXPECT_EQ(expected.size(), 101u);
  EXPECT_EQ(gets, 52);
  // size() is unsigned, so it is converted before the subtraction to keep the result a plain int.
  EXPECT_EQ(int(expected.size()) - gets, 49);

  // A set of names, in which a repeated catalogue entry would vanish. The next test counts entries
  // instead of names, and its 55 + 45 + 1 = 101 entries match the 101 names here.
  std::set<std::string> built;
  for (const auto& endpoint : Endpoint::catalogue()) built.emplace(endpoint.className);
  EXPECT_EQ(built, expected);
}

// Checks the catalogue against itself: two rules that tie an entry's token placement to its path,
// then the totals. The totals by form and by placement each add up to 101, so changing an entry's
// form or placement alters at least one number below.
TEST_F(RequestCatalogueTest, TheCatalogueCountsMatchThePathFormsAndTokenWays) {
  // Reading or incrementing a key that is not there yet starts it at 0, so the maps need no
  // preparation and a kind that never occurs reads as 0.
  std::map<PathForm, int> forms;
  std::map<TokenPlacement, int> tokens;
  for (const auto& endpoint : Endpoint::catalogue()) {
    ++forms[endpoint.form];
    ++tokens[endpoint.token];
    bool templated = endpoint.path.find("{token}") != std::string_view::npos;
    // Comparing two bools checks both directions: an OwnQuery entry must have the {token}
    // placeholder in its path, and no other entry may have it.
    EXPECT_EQ(templated, endpoint.token == TokenPlacement::OwnQuery) << endpoint.className;
    bool relativeToken =
        endpoint.token == TokenPlacement::UrlQuery || endpoint.token == TokenPlacement::QueryAndArgument;
    // Also holds both ways, so the Relative total is the sum of the two placements: 53 + 2 = 55.
    // The other 15 + 23 + 8 = 46 entries are the 45 full URLs and the one outside.
    EXPECT_EQ(relativeToken, endpoint.form == PathForm::Relative) << endpoint.className;
  }
  EXPECT_EQ(forms[PathForm::Relative], 55);
  EXPECT_EQ(forms[PathForm::FullUrl], 45);
  EXPECT_EQ(forms[PathForm::Outside], 1);
  EXPECT_EQ(tokens[TokenPlacement::UrlQuery], 53);
  EXPECT_EQ(tokens[TokenPlacement::QueryAndArgument], 2);
  EXPECT_EQ(tokens[TokenPlacement::OwnQuery], 15);
  EXPECT_EQ(tokens[TokenPlacement::Argument], 23);
  // The seven rows marked Token::None and the store lookup.
  EXPECT_EQ(tokens[TokenPlacement::None], 8);
}

}  // namespace
}  // namespace lz::test
