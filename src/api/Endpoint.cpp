/*
 * Holds the table that says how each request class is sent and how its reply is read, and finds
 * rows in it by class name. The table is built on first use and is not changed afterwards, so
 * references and pointers to its rows stay valid while the program runs. A request asks named()
 * for its row once, in its constructor, and BaseAPI then reads the path, token place, arguments
 * and upload from it. After the reply, accessor() finds the key path and guard for a typed reader.
 * An unknown name gives a blank row or a null pointer, not an error.
 */
#include "api/Endpoint.h"

#include <map>

namespace lz {

namespace {

// These short names fill the columns of the table below. The unnamed namespace keeps them out of
// other source files, where names as plain as GET could clash.
constexpr auto GET = kit::HttpMethod::Get;
constexpr auto POST = kit::HttpMethod::Post;

// The form decides what BaseAPI::requestUrl does with the path. Relative appends "?token=" and the
// token whatever the token column says, so such a path must have no query of its own. FullUrl puts
// the base URL in front and fills in the {name} placeholders. Outside ignores the path and uses
// the configured lookup address.
constexpr auto Relative = PathForm::Relative;
constexpr auto FullUrl = PathForm::FullUrl;
constexpr auto Outside = PathForm::Outside;

// BaseAPI::requestArgument acts on two of these: AsArgument and InUrlAndArgument add a `token`
// argument after the row's own. InUrl goes with a Relative path, whose URL gets the token anyway.
// OwnQuery adds nothing by itself, so the path has to contain {token}; without it the request
// would leave with no token. With NoToken no argument is added, which suits calls such as login.
constexpr auto InUrl = TokenPlacement::UrlQuery;
constexpr auto OwnQuery = TokenPlacement::OwnQuery;
constexpr auto AsArgument = TokenPlacement::Argument;
constexpr auto InUrlAndArgument = TokenPlacement::QueryAndArgument;
constexpr auto NoToken = TokenPlacement::None;

// The key path starts at the root of the reply, with one key per dot: "result" for a plain list,
// "result.data" for one that lies a level deeper. The record text does not choose the C++ type;
// the template argument in the request class does that, so change both together.
Accessor recordList(std::string_view name, AccessorGuard guard, std::string_view keyPath, std::string_view record) {
  return {name, AccessorKind::RecordList, guard, keyPath, record};
}
// The key path is fixed to "result", so a single record that lies deeper cannot be described with
// this helper.
Accessor record(std::string_view name, AccessorGuard guard, std::string_view record) {
  return {name, AccessorKind::Record, guard, "result", record};
}
// Has no guard, so the value is handed over even when `done` is false. The record text is empty
// because nothing is mapped: BaseAPI::rawValue returns the JSON as it is.
Accessor rawResult(std::string_view name) { return {name, AccessorKind::RawValue, AccessorGuard::None, "result", ""}; }

// Take a reply with `done` false and a list in `result`. An IfDone accessor such as levelList
// gives nothing, while an Unguarded one such as codeArray still gives the list.
// BaseAPI::accessorSource does not hold back an IfMapped value either, so callers of shopArray and
// goodsArray cannot take a value as proof of `done`.
constexpr auto IfDone = AccessorGuard::Done;
constexpr auto IfMapped = AccessorGuard::MapperError;
constexpr auto Unguarded = AccessorGuard::None;

// The field text fills two members of Upload, and the part is sent as application/octet-stream
// whatever the file name ends in. Upload keeps views and not copies, so pass string literals: a
// temporary string would be gone before the body is built. A row with an upload still sends no
// file when the request has no image.
Upload jpegPart(std::string_view field, std::string_view fileName) {
  return {field, field, fileName, "application/octet-stream"};
}

// clang-format off
std::vector<Endpoint> buildCatalogue() {
  // A row lists class name, method, URL form, path, token place, arguments, upload and accessors.
  // Trailing parts may be left out, but `{}` must hold the place of an empty one when a later part
  // follows. An argument pair is the server's key, then the field name from the request's
  // constructor. GetVideoListAPI with categoryId "3", page 2 and type 1 thus asks for
  // video?token=... with category_id=3, page=2 and type=1. A field name that the constructor does
  // not supply is sent as empty text, so rename it in both places.
  return {
      // Account and membership.
      {"LoginApi", POST, FullUrl, "login", NoToken, {{"mobile", "phone"}, {"password", "password"}}},
      {"GetVerifyCodeApi", POST, FullUrl, "sendRegCode", NoToken, {{"mobile", "phone"}}, {}, {rawResult("verifyVode")}},
      {"CheckInviteCodeApi", POST, FullUrl, "checkInviteCode", NoToken,
       {{"invite_code", "inviteCode"}}, {}, {rawResult("verifyVode")}},
      // The typed login password goes twice, as password and as its confirmation.
      {"RegisterApi", POST, FullUrl, "register", NoToken,
       {{"mobile", "phone"}, {"password", "password"}, {"confirm_password", "password"},
        {"pay_password", "payPassword"}, {"mobile_code", "verifyCode"}, {"invite_code", "inviteCode"},
        {"wechat_id", "wechat"}, {"cid_name", "realName"}, {"wechat_name", "wechatName"}, {"sex", "gender"},
        {"cid", "idCard"}, {"cid_address", "idCardAddress"}, {"now_address", "address"}}},
      // URL template: the phone travels in the query, the body is empty.
      {"GetFindPasswordVerifyCodeApi", POST, FullUrl, "sendBackCode?mobile={phone}", NoToken,
       {}, {}, {rawResult("verifyVode")}},
      {"FindPasswordApi", POST, FullUrl, "backPassword", NoToken,
       {{"mobile", "phone"}, {"mobile_code", "verify"}, {"password", "password"},
        {"confirm_password", "confirmPassword"}}},
      {"UpdateInformationApi", POST, FullUrl, "user/update", AsArgument,
       {{"wechat_id", "wechatId"}, {"province_id", "provinceId"}, {"city_id", "cityId"}, {"area_id", "areaId"},
        {"address", "address"}, {"old_password", "oldPassword"}, {"new_password", "newPassword"},
        {"confirm_password", "confirmPassword"}},
       jpegPart("portrait", "portrait.jpeg")},
      {"GetAuditInfoApi", GET, Relative, "auditUserInfo", InUrl},
      {"UpdateAuditInfoApi", POST, Relative, "postAuditUserInfo", InUrl,
       {{"wechat_name", "wechatName"}, {"sex", "sex"}, {"cid", "idCardNo"}, {"cid_address", "idCardAddress"},
        {"now_address", "nowAddress"}, {"cid_name", "realName"}, {"wechat_id", "wechatId"}},
       jpegPart("inhand", "inhand.jpeg")},
      {"ChangeGradeApi", GET, FullUrl, "changeGrade?token={token}", OwnQuery},
      {"UpgradeApi", POST, Relative, "changeGrade/upgrade", InUrl,
       {{"to_level", "toLevel"}, {"wechat_name", "wechatName"}, {"sex", "sex"}, {"cid", "idCardNo"},
        {"cid_address", "idCardAddress"}, {"now_address", "nowAddress"}},
       jpegPart("inhand", "inhand.jpeg")},
      {"CancelGradeApi", GET, FullUrl, "changeGrade/cancel?token={token}", OwnQuery},
      {"CheckGradeStatusApi", GET, FullUrl, "changeGrade/showUpgradeStatus?token={token}", OwnQuery},
      {"GetLevelListAPI", GET, Relative, "level/list", InUrl,
       {}, {}, {recordList("levelList", IfDone, "result", "LevelModel")}},
      {"GetInviteCodeAPI", POST, Relative, "inviteCode", InUrl,
       {{"level", "level"}, {"type", "type"}}, {}, {record("model", IfDone, "InviteCodeModel")}},
      {"GetInviteCodeListAPI", GET, Relative, "inviteCodeList", InUrl,
       {}, {}, {recordList("inviteCodeList", IfDone, "result", "InviteCodeModel")}},
      {"GetMyPhoneVerifyCodeApi", POST, FullUrl, "sendNewMobileCode", AsArgument,
       {{"mobile", "phone"}}, {}, {rawResult("verifyVode")}},
      {"EditMyPhoneApi", POST, FullUrl, "user/mobile", NoToken,
       {{"mobile", "phone"}, {"mobile_code", "verify"}}, {}, {rawResult("verifyVode")}},
      {"GetAuthorizationLetterApi", GET, Relative, "user/getAuthorizationLetter", InUrl},
      {"GetInformationApi", GET, FullUrl, "user/information?token={token}", OwnQuery,
       {}, {}, {record("infomationModel", Unguarded, "InformationModel")}},

      // Goods, cart and checkout.
      {"GetProductCateApi", GET, FullUrl, "category?token={token}", OwnQuery},
      // URL template: every value is in the query, in this fixed order.
      {"GetProductListApi", GET, FullUrl,
       "goods?token={token}&category={cId}&sort={sort}&order={order}&page={page}&not_sku={noSku}", OwnQuery,
       {}, {}, {recordList("firstArray", Unguarded, "result.data", "FirstGoodsModel")}},
      // URL template: the goods id before the token.
      {"GetProductDetailApi", GET, FullUrl, "goods/info?goods_id={goodsId}&token={token}", OwnQuery},
      {"AddToCartApi", POST, FullUrl, "cart/add", AsArgument,
       {{"sku_id", "sId"}, {"goods_id", "goodsId"}, {"number", "num"}}},
      {"FirstAddToCartApi", POST, Relative, "cart/addGoodsToCart", InUrl,
       {{"goods_id", "goodsId"}, {"number", "number"}}},
      {"GetCartListApi", GET, FullUrl, "carts?token={token}", OwnQuery,
       {}, {}, {recordList("shopArray", IfMapped, "result", "ShopCartModel")}},
      {"UpdateShopCartApi", POST, FullUrl, "cart/setNumber", AsArgument,
       {{"cart_id", "goodsId"}, {"number", "goodsNum"}}},
      {"DeleteShopCartApi", POST, FullUrl, "cart/del", AsArgument, {{"cart_ids", "goodsId"}}},
      {"DeleteBookingOrderApi", POST, FullUrl, "delBookOrder", AsArgument, {{"goods", "goodsId"}}},
      // A GET: the token argument joins the query.
      {"CreateOrderApi", GET, FullUrl, "confirmOrder", AsArgument,
       {{"cart_id", "cardId"}, {"freight_template_id", "shippingModel"}}},
      {"GetCourierApi", GET, FullUrl, "orderFreightTemplate?token={token}", OwnQuery},
      {"PayOrderApi", POST, FullUrl, "orderDone", AsArgument,
       {{"cart_id", "cartIds"}, {"freight_template_id", "shippingId"}, {"address_id", "addressId"},
        {"remark", "remark"}, {"pay_password", "payPassword"}}},

      // Payment and wallet.
      {"GetRePayOrderApi", POST, FullUrl, "payOrder", AsArgument, {{"type", "payType"}, {"money", "money"}}},
      {"BalanceDetailApi", GET, FullUrl, "balanceList", AsArgument,
       {{"type", "type"}, {"month", "month"}, {"page", "page"}}},
      {"GetCashApi", POST, Relative, "user/withdraw", InUrl,
       {{"bank_id", "bankId"}, {"money", "money"}, {"pay_password", "payPassword"}}},
      {"GetBankCardApi", GET, FullUrl, "userBank?token={token}", OwnQuery},
      {"GetBankCateApi", GET, FullUrl, "bankGroup?token={token}", OwnQuery},
      {"GetBankVerifyCodeApi", POST, FullUrl, "sendBankCode", AsArgument,
       {{"mobile", "phone"}}, {}, {rawResult("verifyVode")}},
      {"SaveBankCardApi", POST, FullUrl, "userBank/add", AsArgument,
       {{"name", "account"}, {"bank_group_id", "cateId"}, {"card_number", "cardNum"}, {"phone_number", "mobile"},
        {"mobile_code", "verifyCode"}}},
      {"DeleteBankCardApi", POST, FullUrl, "userBank/del", AsArgument, {{"id", "bankId"}}},
      {"GetPayVerifyCodeApi", POST, FullUrl, "sendPayPasswordCode", AsArgument,
       {{"mobile", "phone"}}, {}, {rawResult("verifyVode")}},
      {"UpdatePayPasswordApi", POST, FullUrl, "user/payPassword", AsArgument,
       {{"pay_password", "payPassword"}, {"mobile_code", "verifyCode"}}},

      // Orders.
      {"GetOrderListApi", GET, Relative, "order", InUrl,
       {{"page", "page"}, {"status", "status"}}, {},
       {recordList("orderArray", Unguarded, "result.data", "OrderModel")}},
      {"GetChildOrderListApi", GET, Relative, "order/child", InUrl,
       {{"page", "page"}, {"status", "status"}}, {},
       {recordList("orderArray", Unguarded, "result.data", "OrderModel")}},
      {"GetOrderDetailApi", GET, Relative, "orderInfo", InUrl, {{"order_id", "orderId"}}},
      {"GetOrderNumberApi", GET, Relative, "orderNumber", InUrl},
      {"GetChildOrderNumberApi", GET, Relative, "childOrderNumber", InUrl},
      {"ConfirmOrderApi", POST, Relative, "doneOrder", InUrl, {{"order_id", "orderId"}}},
      {"AuditOrderApi", POST, Relative, "auditOrder", InUrl, {{"order_id", "orderId"}}},
      {"CancelOrderApi", POST, Relative, "cancelOrder", InUrl, {{"order_id", "orderId"}}},

      // Delivery and addresses.
      {"DeveliveryShippingApi", POST, Relative, "deliveryOrderDoNotScanCode", InUrl,
       {{"order_id", "orderId"}, {"logistics_sn", "shippingId"}}},
      {"MakeDeliverApi", POST, Relative, "deliveryOrder", InUrlAndArgument,
       {{"code", "code"}, {"logistics_sn", "shippingNo"}, {"order_id", "orderId"}}},
      {"CheckQRCodeApi", POST, Relative, "deliveryScanGoods", InUrlAndArgument,
       {{"code", "qrCode"}, {"goods_id", "goodsId"}, {"order_id", "orderId"}}},
      {"GetDeliveryCodeApi", GET, Relative, "getSaveGoodsCode", InUrl,
       {{"order_id", "orderId"}}, {}, {recordList("codeArray", Unguarded, "result", "DeliveryModel")}},
      {"DeleteDeliveryApi", POST, Relative, "delSaveGoodsCode", InUrl, {{"order_id", "orderId"}, {"code", "code"}}},
      {"GetAgentShippingApi", POST, Relative, "agentChooseFreight", InUrl,
       {{"order_id", "orderId"}, {"company", "isCompany"}}},
      {"AgentShippingApi", POST, Relative, "agentOrder", InUrl,
       {{"order_id", "orderId"}, {"freight_template_id", "shippingId"}}},
      {"CompanyAgentShippingApi", POST, Relative, "companyAgentOrder", InUrl,
       {{"order_id", "orderId"}, {"freight_template_id", "shippingId"}}},
      {"GetShippingStatusApi", GET, Relative, "seeLogistics", InUrl, {{"order_id", "orderId"}}},
      {"GetShippingModelListApi", GET, FullUrl, "freightTemplate?token={token}", OwnQuery},
      {"AddShippingModelApi", POST, FullUrl, "freightTemplate/add", AsArgument,
       {{"express_id", "expressId"}, {"province_id", "provinceId"}, {"first_weight", "firstWeight"},
        {"first_weight_price", "firstWeightPrice"}, {"added_weight", "addedWeight"},
        {"added_weight_price", "addedWeightPrice"}, {"is_default", "isDefault"}}},
      {"DeleteShippingModelApi", POST, FullUrl, "freightTemplate/del", AsArgument, {{"id", "expressId"}}},
      {"SetDefaultShippingApi", POST, FullUrl, "freightTemplate/default", AsArgument, {{"id", "expressId"}}},
      {"GetShippingCompanyApi", GET, FullUrl, "express?token={token}", OwnQuery},
      {"AddressListApi", GET, FullUrl, "userAddress?token={token}", OwnQuery, {}, {}, {rawResult("addressListArray")}},
      {"AddAddressApi", POST, FullUrl, "userAddress/add", AsArgument,
       {{"name", "name"}, {"phone_number", "mobile"}, {"province_id", "proId"}, {"city_id", "cityId"},
        {"area_id", "areaId"}, {"address", "address"}}},
      {"ChangeAddressApi", POST, FullUrl, "userAddress/update", AsArgument,
       {{"id", "addressId"}, {"name", "name"}, {"phone_number", "mobile"}, {"province_id", "proId"},
        {"city_id", "cityId"}, {"area_id", "areaId"}, {"address", "address"}}},
      {"DeleteAddressApi", POST, FullUrl, "userAddress/del", AsArgument, {{"id", "ID"}}},
      {"SetDefaultApi", POST, FullUrl, "userAddress/default", AsArgument, {{"id", "ID"}}},
      {"GetRegionListApi", GET, FullUrl, "province/newProvinceCityArea?token={token}", OwnQuery,
       {}, {}, {recordList("regionListArray", Unguarded, "result", "RegionModel")}},

      // Team and stock.
      {"GetStockApi", GET, Relative, "user/stock", InUrl},
      {"GetStockUserStockApi", GET, Relative, "user/stockUserStockForPage", InUrl,
       {{"user_id", "userId"}, {"page", "page"}}},
      {"GetParentUserStockApi", GET, Relative, "user/parentUserStockForPage", InUrl,
       {{"user_id", "userId"}, {"page", "page"}}},
      {"GetUserChildAPI", GET, Relative, "user/child", InUrl},
      // The two subordinate lists cross over: each class asks the other name's path and
      // reads the other name's key.
      {"GetParentUserListAPI", GET, Relative, "user/stockUserListForPage", InUrl,
       {{"user_id", "userId"}, {"page", "page"}}, {},
       {recordList("parentUserList", IfDone, "result.stockUserList.data", "ParentUserListModel")}},
      {"GetStockUserListAPI", GET, Relative, "user/parentUserListForPage", InUrl,
       {{"user_id", "userId"}, {"page", "page"}}, {},
       {recordList("stockUserList", IfDone, "result.parentUserList.data", "StockUserListModel")}},
      {"GetScoreInformationApi", GET, Relative, "score/index", InUrl},
      {"SubmitScoreApi", POST, Relative, "score", InUrl, {{"score", "score"}, {"content", "content"}}},
      {"GetMyScoreApi", GET, Relative, "selfScoreInfo", InUrl, {{"month", "month"}}},
      {"GetChangeInfoApi", GET, Relative, "replaceTeam/index", InUrl},
      {"ChangeTeamApi", POST, Relative, "replaceTeam", InUrl, {{"content", "season"}, {"type", "type"}}},
      {"GetRebateListApi", GET, Relative, "user/getRebateList", InUrl,
       {{"month", "month"}, {"type", "isRebate"}, {"page", "page"}}},
      {"RebateApi", POST, Relative, "user/rebate", InUrl, {{"id", "rebateId"}}},
      {"GetPerformanceReportAPI", GET, Relative, "performanceReport", InUrl,
       {{"month", "month"}}, {}, {record("model", IfDone, "PerformanceReportModel")}},
      {"GetSaleGoodsApi", GET, Relative, "retailLog/getGoodsList", InUrl,
       {}, {}, {recordList("goodsArray", IfMapped, "result", "SaleGoodsModel")}},
      {"SaleGoodsApi", POST, Relative, "retailLog/record", InUrl, {{"goods_str", "goods"}}},
      {"SaleLogsApi", GET, Relative, "retailLog/log", InUrl, {{"month", "month"}, {"page", "page"}}},

      // Content.
      {"GetArticleCategoryAPI", GET, Relative, "articleCategory", InUrl,
       {}, {}, {recordList("categoryList", IfDone, "result", "ArticleCategoryModel")}},
      {"GetArticleListAPI", GET, Relative, "article", InUrl,
       {{"category_id", "categoryId"}, {"page", "page"}, {"search", "searchValue"}}, {},
       {recordList("articleList", IfDone, "result.data", "ArticleModel")}},
      {"GetVideoCategoryAPI", GET, Relative, "videoCategory", InUrl,
       {}, {}, {recordList("categoryList", IfDone, "result", "VideoCategoryModel")}},
      {"GetVideoListAPI", GET, Relative, "video", InUrl,
       {{"category_id", "categoryId"}, {"page", "page"}, {"type", "type"}}, {},
       {recordList("videoList", IfDone, "result.data", "VideoModel")}},
      {"GetVideoDetailApi", GET, Relative, "video/show", InUrl, {{"id", "videoId"}}},
      {"AddLikeApi", POST, Relative, "video/addLike", InUrl, {{"id", "videoId"}}},
      {"GetMessageListAPI", GET, Relative, "message", InUrl,
       {{"page", "page"}}, {}, {recordList("messageList", IfDone, "result.data", "MessageModel")}},
      {"PostMessageReadAPI", POST, Relative, "message/read", InUrl, {{"id", "messageId"}}},
      {"GetMessageInfoAPI", GET, Relative, "message/info", InUrl,
       {{"id", "messageId"}}, {}, {record("model", IfDone, "MessageModel")}},
      {"GetSystemCountApi", GET, Relative, "message/unreadNumber", InUrl},
      {"HomeMessageApi", GET, Relative, "unreadNumber", InUrl},
      {"FeekBackApi", POST, FullUrl, "userFeedBack/add", AsArgument, {{"content", "content"}}},
      {"GetServiceQQApi", GET, Relative, "serviceQq", InUrl},
      // The store's own lookup: not the server's envelope, no token.
      {"GetAppStoreVersionApi", GET, Outside, "", NoToken},
  };
}
// clang-format on

}  // namespace

// Returned as const, since named() keeps pointers to the rows: adding or removing one at run time
// could move the others and leave those pointers dangling.
const std::vector<Endpoint>& Endpoint::catalogue() {
  // Initialised once, on the first call, even if several threads arrive together.
  static const std::vector<Endpoint> rows = buildCatalogue();
  return rows;
}

// The name is compared exactly, including case: "GetVideoListAPI" is found, "GetVideoListApi" is
// not. The reference refers to static storage, which is why BaseAPI can hold it as a member
// without owning the row.
const Endpoint& Endpoint::named(std::string_view className) {
  // The lambda runs once and fills the index; later calls go straight to the lookup.
  static const auto index = [] {
    // Keys and pointers refer into the catalogue instead of copying it, which works because the
    // rows outlast each lookup and do not move.
    std::map<std::string_view, const Endpoint*> byName;
    // The loop variable has to be a reference, or &row would point to a copy that ends with each
    // pass. With two rows of the same class name, emplace keeps the first and drops the second
    // without a word.
    for (const auto& row : catalogue()) byName.emplace(row.className, &row);
    return byName;
  }();
  // Static because it is returned by reference. It has no accessors, so typed readers of a request
  // with an unknown name give nothing.
  static const Endpoint unknown{};
  auto it = index.find(className);
  return it == index.end() ? unknown : *it->second;
}

// Searches this row alone, as names repeat across rows: "model" occurs in several, with different
// record types. The pointer belongs to the row and must not be deleted.
const Accessor* Endpoint::accessor(std::string_view name) const {
  // By reference, so that the address returned is that of the stored entry and not of a loop copy.
  for (const auto& row : accessors) {
    if (row.name == name) return &row;
  }
  // BaseAPI::accessorSource turns this into an absent value, so a misspelt accessor name looks the
  // same to the caller as a reply without data.
  return nullptr;
}

}  // namespace lz
