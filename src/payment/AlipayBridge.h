#pragma once
// The app's side of the Alipay client beyond paying server-signed strings:
// - the return path: the application delegate hands every returning URL here (after the
//   WeChat bridge); a URL whose host is "safepay" goes to the client's result processing;
// - a client-side path that signs an order on the phone with the partner's private key and
//   pays it. Nothing in the app calls it: the ids and the key reach it only through
//   zqAdd_registerAlipayWithPartnerID, which a caller would feed from the settings.
// What the client-side path waits for sits in the one slot "zqAdd_callbackConfig_key", which
// the return path empties when a result comes.
#include "kit/foundation/Json.h"
#include "payment/BridgeSlots.h"

#include <string>

namespace lz {

class AlipayBridge {
 public:
  using PayCompletion = BridgeSlots::PayCompletion;

  static constexpr const char* kCallbackConfigKey = "zqAdd_callbackConfig_key";
  static constexpr const char* kPartnerIdKey = "zqAdd_partnerID_key";
  static constexpr const char* kSellerIdKey = "zqAdd_sellerID_key";
  static constexpr const char* kPartnerPrivateKeyKey = "zqAdd_partnerPrivKey_key";

  // Only URLs whose host is exactly "safepay" are the client's; any other is ignored.
  static void zqAdd_handleOpenURL(const std::string& url);

  // Keeps the partner id, the seller id and the Base64 body of the partner's private key.
  static void zqAdd_registerAlipayWithPartnerID(const std::string& partnerId, const std::string& sellerId,
                                                const std::string& partnerPrivKey);
  // Builds the order, signs it on the phone and pays it; `callbackConfig` learns the outcome
  // (at once false when an id, the key or the signature is missing).
  static void zqAdd_sendPayRequestWithOrderID(const std::string& orderId, const std::string& orderName,
                                              const std::string& orderDescription, const std::string& orderPrice,
                                              const std::string& orderNotifyUrl, const std::string& appScheme,
                                              PayCompletion callbackConfig);
  // Pays a signed order text, keeping `callbackConfig` in the slot until the result.
  static void zqAdd_sendPayWithOrderInfo(const std::string& orderInfo, const std::string& appScheme,
                                         PayCompletion callbackConfig);

  // The kept completion learns whether "resultStatus", read as a number, is 9000; the slot
  // is emptied. Nothing when no completion waits.
  static void _zqAdd_checkResultWithDict(const kit::Json& dict);
  static void _zqAdd_saveValueWithKey(const std::string& key, BridgeSlots::Value value);
  static BridgeSlots::Value _zqAdd_readValueWithKey(const std::string& key);

  // The host of a URL ("safepay" in "YX://safepay/?..."); "" when it has none.
  static std::string hostOf(const std::string& url);
  // Empties every slot (tests: a fresh process).
  static void reset();

 private:
  static BridgeSlots& slots();
};

}  // namespace lz
