#include "payment/WeChatPayBridge.h"

#include "app/AppSettings.h"
#include "kit/foundation/Clock.h"
#include "kit/foundation/Value.h"
#include "payment/_ZqWxApiDelegateObject.h"
#include "payment/signing/WXUtil.h"
#include "payment/signing/XMLHelper.h"
#include "sdk/WeChatClient.h"

#include <cstdlib>
#include <limits>
#include <utility>

namespace lz {

namespace {

constexpr const char* kUnifiedOrderPath = "/pay/unifiedorder";

std::string escapedXmlText(const std::string& text) {
  std::string escaped;
  for (char c : text) {
    switch (c) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      default: escaped += c;
    }
  }
  return escaped;
}

std::string withoutClosingSlash(std::string url) {
  while (!url.empty() && url.back() == '/') url.pop_back();
  return url;
}

std::string valueOf(const std::map<std::string, std::string>& dictionary, const std::string& key) {
  auto found = dictionary.find(key);
  return found == dictionary.end() ? std::string() : found->second;
}

}  // namespace

BridgeSlots& WeChatPayBridge::slots() {
  static BridgeSlots kept;
  return kept;
}

void WeChatPayBridge::reset() { slots().clear(); }

void WeChatPayBridge::_zqAdd_saveValueWithKey(const std::string& key, BridgeSlots::Value value) {
  slots().save(key, std::move(value));
}

BridgeSlots::Value WeChatPayBridge::_zqAdd_readValueWithKey(const std::string& key) { return slots().read(key); }

void WeChatPayBridge::zqAdd_registerWeiXinWithAppID(const std::string& appId) {
  sdk::WeChatClient::shared().registerApp(appId);
  slots().save(kAppIdKey, appId);
}

std::uint32_t WeChatPayBridge::timeStampValue(const std::string& timeStamp) {
  const long long value = kit::value::integerValue(kit::Json(timeStamp));
  if (value <= 0) return 0;
  if (value > static_cast<long long>(std::numeric_limits<std::uint32_t>::max())) {
    return std::numeric_limits<std::uint32_t>::max();
  }
  return static_cast<std::uint32_t>(value);
}

void WeChatPayBridge::zqAdd_senPayRequsetWithAppID(const std::string& appId, const std::string& partnerId,
                                                   const std::string& prepayId, const std::string& nonceStr,
                                                   const std::string& timeStamp, const std::string& package,
                                                   const std::string& sign, PayCompletion callbackConfig) {
  sdk::WeChatPayRequest request;
  request.openID = appId;
  request.partnerId = partnerId;
  request.prepayId = prepayId;
  request.nonceStr = nonceStr;
  request.timeStamp = timeStampValue(timeStamp);
  request.package = package;
  request.sign = sign;
  if (sdk::WeChatClient::shared().sendReq(request)) {
    slots().save(kCallbackConfigKey, std::move(callbackConfig));
  } else if (callbackConfig) {
    callbackConfig(false);
  }
}

void WeChatPayBridge::zqAdd_handleOpenURL(const std::string& url) {
  auto pending = slots().read(kCallbackConfigKey);
  if (!std::holds_alternative<PayCompletion>(pending)) return;
  auto receiver = _ZqWxApiDelegateObject::zq_objectWithConfig(std::get<PayCompletion>(pending));
  sdk::WeChatClient::shared().handleOpenURL(url, *receiver);
}

// --- The client-side prepay path ---------------------------------------------------------

void WeChatPayBridge::zqAdd_registerWXPayWithMchID(const std::string& mchId, const std::string& appSecret) {
  slots().save(kMchIdKey, mchId);
  slots().save(kSecretKeyKey, appSecret);
}

std::string WeChatPayBridge::_zq_createMd5Sign(const WeChatParameters& signDict) {
  return WeChatParameterSignature::md5Sign(signDict, slots().text(kSecretKeyKey));
}

std::string WeChatPayBridge::_zq_stringAfterPackageDict(const WeChatParameters& packageDict) {
  std::string xml = "<xml>\n";
  for (const auto& [name, value] : packageDict) xml += "<" + name + ">" + escapedXmlText(value) + "</" + name + ">\n";
  return xml + "<sign>" + _zq_createMd5Sign(packageDict) + "</sign>\n</xml>";
}

std::optional<std::string> WeChatPayBridge::_zq_sendForPrePayIDWithPrePayDict(const WeChatParameters& prePayDict) {
  const std::string base = withoutClosingSlash(AppSettings::shared().weChatPayBaseUrl());
  if (base.empty()) return std::nullopt;
  auto reply = WXUtil::httpSend(base + kUnifiedOrderPath, "POST", _zq_stringAfterPackageDict(prePayDict));
  if (!reply) return std::nullopt;
  XMLHelper helper;
  helper.startParse(*reply);
  const auto& answer = helper.getDict();
  if (valueOf(answer, "return_code") != "SUCCESS") return std::nullopt;
  if (_zq_createMd5Sign(answer) != valueOf(answer, "sign") || valueOf(answer, "result_code") != "SUCCESS") {
    return std::nullopt;
  }
  auto prepayId = answer.find("prepay_id");
  if (prepayId == answer.end()) return std::nullopt;
  return prepayId->second;
}

void WeChatPayBridge::zqAdd_sendPayRequestWithOrderID(const std::string& orderId, const std::string& orderName,
                                                      const std::string& orderPrice, const std::string& orderNotifyUrl,
                                                      PayCompletion callbackConfig) {
  if (!callbackConfig) return;
  const std::string appId = slots().text(kAppIdKey);
  const std::string mchId = slots().text(kMchIdKey);
  const std::string secret = slots().text(kSecretKeyKey);
  if (appId.empty() || mchId.empty() || secret.empty() || orderPrice.empty() || orderId.empty() ||
      orderName.empty() || orderNotifyUrl.empty()) {
    callbackConfig(false);
    return;
  }
  // The nonce needs no secrecy: the merchant interface only wants it to differ between asks.
  std::srand(static_cast<unsigned>(kit::Clock::now()));
  const WeChatParameters prePay = {
      {"appid", appId},
      {"mch_id", mchId},
      {"nonce_str", kit::format("%d", std::rand())},
      {"trade_type", "APP"},
      {"body", orderName},
      {"notify_url", orderNotifyUrl},
      {"out_trade_no", orderId},
      {"spbill_create_ip", WXUtil::getIPAddress(true)},
      {"total_fee", orderPrice},
  };
  const auto prepayId = _zq_sendForPrePayIDWithPrePayDict(prePay);
  if (!prepayId) {
    callbackConfig(false);
    return;
  }
  const std::string timeStamp = kit::format("%ld", static_cast<long>(kit::Clock::now()));
  const WeChatParameters payRequest = {
      {"appid", appId},     {"partnerid", mchId},          {"prepayid", *prepayId},
      {"noncestr", WXUtil::md5(timeStamp)}, {"timestamp", timeStamp}, {"package", "Sign=WXPay"},
  };
  zqAdd_senPayRequsetWithAppID(appId, mchId, *prepayId, payRequest.at("noncestr"), timeStamp, "Sign=WXPay",
                               _zq_createMd5Sign(payRequest), std::move(callbackConfig));
}

}  // namespace lz
