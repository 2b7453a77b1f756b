/*
 * Fetches an access token, signs parameters and posts the prepay request, keeping a masked account
 * of each step. init comes first, because the addresses are empty until then and an empty address
 * means no request is sent. GetToken comes before sendPrepay, which sends the stored Token_.
 * Signing needs only the keys and parameters, and debugInfo_ grows until getDebugifo takes it.
 */
#include "payment/signing/payRequsestHandler.h"

#include "app/AppSettings.h"
#include "kit/foundation/Text.h"
#include "kit/foundation/Value.h"
#include "payment/signing/TenpayUtil.h"

#include <utility>

namespace lz {

namespace {

constexpr const char* kHidden = "***";

// Trailing slashes are cut because the paths begin with one. A base that is empty, or nothing but
// slashes, gives an empty address instead of a bare path.
std::string addressOf(std::string base, const char* path) {
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base.empty() ? std::string() : base + path;
}

// The reply as JSON text with the access token hidden.
std::string replyWithoutToken(const std::optional<kit::Json>& reply) {
  if (!reply) return TenpayUtil::toJson(kit::Json());
  // Works on a copy, so the reply itself keeps its token. Only a token at the top level of the
  // object is replaced.
  kit::Json shown = *reply;
  if (shown.is_object() && shown.contains("access_token")) shown["access_token"] = kHidden;
  return TenpayUtil::toJson(shown);
}

}  // namespace

bool payRequsestHandler::init(const std::string& appId, const std::string& appSecret, const std::string& partnerKey,
                              const std::string& appKey) {
  const auto& settings = AppSettings::shared();
  tokenUrl_ = addressOf(settings.weChatApiBaseUrl(), kTokenPath);
  gateUrl_ = addressOf(settings.weChatApiBaseUrl(), kPrepayPath);
  notifyUrl_ = addressOf(settings.tenpayGatewayBaseUrl(), kNotifyPath);
  appid_ = appId;
  appsecret_ = appSecret;
  partnerkey_ = partnerKey;
  appkey_ = appKey;
  token_time_ = 0;
  debugInfo_.clear();
  return true;
}

std::string payRequsestHandler::getDebugifo() { return std::exchange(debugInfo_, std::string()); }

std::optional<std::string> payRequsestHandler::GetToken() {
  // Ends before the secret, so the same string serves the request and the debug text, where
  // kHidden takes the secret's place.
  const std::string query = "?grant_type=client_credential&appid=" + kit::text::percentEncode(appid_) + "&secret=";
  const auto reply =
      tokenUrl_.empty() ? std::nullopt
                        : TenpayUtil::httpSendJson(tokenUrl_ + query + kit::text::percentEncode(appsecret_), "GET", "");
  const kit::Json& token = reply ? kit::field(*reply, "access_token") : kit::field(kit::Json(), "");
  if (token.is_null()) {
    // An earlier token is dropped, so a later sendPrepay cannot go out with it.
    Token_.reset();
    last_errcode_ = reply ? kit::value::integerValue(kit::field(*reply, "retcode")) : 0;
    token_time_ = 0;
  } else {
    Token_ = kit::value::description(token);
  }
  debug("Get Token url:" + tokenUrl_ + query + kHidden + "\n");
  debug("Get Token json:" + replyWithoutToken(reply) + "\n");
  return Token_;
}

std::string payRequsestHandler::createMd5Sign(const WeChatParameters& dict) {
  // The text is built twice: masked for the debug text, then with the real key for the hash.
  debug("MD5签名字符串：\n" + WeChatParameterSignature::signedText(dict, partnerkey_, true) + "\n");
  return TenpayUtil::md5(WeChatParameterSignature::signedText(dict, partnerkey_));
}

std::string payRequsestHandler::genPackage(const WeChatParameters& packageParams) {
  // The signature covers the values as they are. Escaping happens only in the package below, since
  // escaping first would change the hash.
  const std::string sign = createMd5Sign(packageParams);
  std::string package;
  for (const auto& [key, value] : packageParams) package += key + "=" + kit::text::percentEncodeLenient(value) + "&";
  return package + "sign=" + sign;
}

std::string payRequsestHandler::createSHA1Sign(const WeChatParameters& signParams) {
  // Two texts grow side by side, the one to hash and the one to show, differing only in the values
  // of "appkey" and "key". Unlike the MD5 text, empty values stay in and no key is added at the
  // end.
  std::string text;
  std::string shown;
  for (const std::string& key : WeChatParameterSignature::sortedKeys(signParams)) {
    const std::string& value = signParams.at(key);
    const std::string separator = text.empty() ? "" : "&";
    text += separator + key + "=" + value;
    shown += separator + key + "=" + (key == "appkey" || key == "key" ? std::string(kHidden) : value);
  }
  debug("SHA1签名字符串：\n" + shown + "\n");
  return TenpayUtil::sha1(text);
}

std::optional<std::string> payRequsestHandler::sendPrepay(const WeChatParameters& prePayParams) {
  kit::Json body = kit::Json::object();
  // Values enter the body as JSON strings, so "1" is sent quoted and not as a number.
  for (const auto& [key, value] : prePayParams) body[key] = value;
  const std::string bodyText = TenpayUtil::toJson(body);
  const std::string token = Token_.value_or("");
  const auto reply = gateUrl_.empty() ? std::nullopt
                                      : TenpayUtil::httpSendJson(gateUrl_ + "?access_token=" +
                                                                     kit::text::percentEncode(token),
                                                                 "POST", bodyText);
  const kit::Json& answer = reply ? *reply : kit::field(kit::Json(), "");
  last_errcode_ = kit::value::integerValue(kit::field(answer, "errcode"));
  debug("send prePay url:" + gateUrl_ + "?access_token=" + kHidden + "\n");
  debug("send prePay body json:" + bodyText + "\n");
  debug("send prePay res json:" + replyWithoutToken(reply) + "\n");
  const kit::Json& prepayId = kit::field(answer, "prepayid");
  // The id is tested as well as the code, so an answer with code 0 but no "prepayid" also gives
  // nothing.
  if (last_errcode_ != 0 || prepayId.is_null()) return std::nullopt;
  return kit::value::description(prepayId);
}

}  // namespace lz
