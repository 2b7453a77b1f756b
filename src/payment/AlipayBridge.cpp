/*
 * Carries a payment from an order to its yes-or-no outcome through one process-wide slot store.
 * Registration puts the ids and key there; the signing path reads them back, builds and signs the
 * order text and passes it on to be paid. The caller's completion waits in the same store, because
 * the outcome can come either through the client's callback or through a returning URL. Both
 * routes end in the same result check, which takes the completion out and calls it. Registration
 * has to come before a signed request, or that request reports false at once.
 */
#include "payment/AlipayBridge.h"

#include "kit/foundation/Value.h"
#include "payment/signing/Order.h"
#include "payment/signing/RSADataSigner.h"
#include "sdk/AlipayClient.h"

#include <utility>

namespace lz {

namespace {

constexpr long long kAlipayPaidStatus = 9000;

}  // namespace

// The store is built on the first call and lives until the process ends, so these static methods
// share it without an instance.
BridgeSlots& AlipayBridge::slots() {
  static BridgeSlots kept;
  return kept;
}

void AlipayBridge::reset() { slots().clear(); }

void AlipayBridge::_zqAdd_saveValueWithKey(const std::string& key, BridgeSlots::Value value) {
  slots().save(key, std::move(value));
}

BridgeSlots::Value AlipayBridge::_zqAdd_readValueWithKey(const std::string& key) { return slots().read(key); }

std::string AlipayBridge::hostOf(const std::string& url) {
  const auto schemeEnd = url.find("://");
  if (schemeEnd == std::string::npos) return {};
  const auto start = schemeEnd + 3;
  // With no "/", "?" or "#" after the scheme, the count is huge and substr stops at the end of the
  // text.
  std::string authority = url.substr(start, url.find_first_of("/?#", start) - start);
  if (auto at = authority.rfind('@'); at != std::string::npos) authority.erase(0, at + 1);
  if (auto colon = authority.find(':'); colon != std::string::npos) authority.erase(colon);
  return authority;
}

void AlipayBridge::zqAdd_handleOpenURL(const std::string& url) {
  if (hostOf(url) != "safepay") return;
  sdk::AlipayClient::shared().processOrderWithPaymentResult(
      url, [](const kit::Json& result) { _zqAdd_checkResultWithDict(result); });
}

void AlipayBridge::_zqAdd_checkResultWithDict(const kit::Json& dict) {
  // Taken out before it runs, so a completion that starts another payment keeps its own.
  PayCompletion completion = slots().takeCompletion(kCallbackConfigKey);
  // A second result for the same payment ends here, since the first one emptied the slot.
  if (!completion) return;
  completion(kit::value::integerValue(kit::field(dict, "resultStatus")) == kAlipayPaidStatus);
}

void AlipayBridge::zqAdd_registerAlipayWithPartnerID(const std::string& partnerId, const std::string& sellerId,
                                                     const std::string& partnerPrivKey) {
  slots().save(kPartnerIdKey, partnerId);
  slots().save(kSellerIdKey, sellerId);
  slots().save(kPartnerPrivateKeyKey, partnerPrivKey);
}

void AlipayBridge::zqAdd_sendPayRequestWithOrderID(const std::string& orderId, const std::string& orderName,
                                                   const std::string& orderDescription, const std::string& orderPrice,
                                                   const std::string& orderNotifyUrl, const std::string& appScheme,
                                                   PayCompletion callbackConfig) {
  // Without a completion no payment starts, as nobody could learn its outcome.
  if (!callbackConfig) return;
  const std::string partnerId = slots().text(kPartnerIdKey);
  const std::string sellerId = slots().text(kSellerIdKey);
  const std::string privateKey = slots().text(kPartnerPrivateKeyKey);
  if (partnerId.empty() || sellerId.empty() || privateKey.empty()) {
    // Called before the method returns and never put in the slot, so a completion already waiting
    // there is left alone.
    callbackConfig(false);
    return;
  }
  Order order;
  order.partner = partnerId;
  order.seller = sellerId;
  order.tradeNO = orderId;
  order.productName = orderName;
  order.productDescription = orderDescription;
  order.amount = orderPrice;
  order.notifyURL = orderNotifyUrl;
  order.service = "mobile.securitypay.pay";
  order.inputCharset = "utf-8";
  // The same text is signed and sent, so all fields must be set before this line.
  const std::string orderInfo = order.description();
  const auto signature = NewRSADataSignerForKey(privateKey)->signString(orderInfo);
  if (!signature || signature->empty()) {
    callbackConfig(false);
    return;
  }
  // The signature covers just the order text; for a signature abc the tail added is
  // &sign="abc"&sign_type="RSA".
  const std::string signedOrder = orderInfo + "&sign=\"" + *signature + "\"&sign_type=\"RSA\"";
  zqAdd_sendPayWithOrderInfo(signedOrder, appScheme, std::move(callbackConfig));
}

void AlipayBridge::zqAdd_sendPayWithOrderInfo(const std::string& orderInfo, const std::string& appScheme,
                                              PayCompletion callbackConfig) {
  // Kept before the client is called, so a result reported during that call already finds it.
  slots().save(kCallbackConfigKey, std::move(callbackConfig));
  sdk::AlipayClient::shared().payOrder(orderInfo, appScheme,
                                       [](const kit::Json& result) { _zqAdd_checkResultWithDict(result); });
}

}  // namespace lz
