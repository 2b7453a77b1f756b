#pragma once
// The app's side of the WeChat client for payments.
// - Start-up registers the application id through it.
// - zqAdd_senPayRequset hands a pay request, signed by the server, to the WeChat client and
//   keeps the completion in the one slot "zqAdd_callbackConfig_key" until the WeChat app
//   returns; a later accepted request replaces it.
// - The application delegate hands every returning URL here first; while a completion waits,
//   the URL goes to the WeChat client, whose pay response settles it.
// - A client-side prepay path (zqAdd_sendPayRequestWithOrderID) asks the WeChat Pay merchant
//   interface itself for a prepay id, signing with the merchant key. Nothing in the app calls
//   it: the merchant id and key reach it only through zqAdd_registerWXPayWithMchID, which a
//   caller would feed from the settings; the interface's address is a setting too
//   (AppSettings::weChatPayBaseUrl), and without it nothing is asked. It blocks its thread.
#include "payment/BridgeSlots.h"
#include "payment/signing/WeChatParameterSignature.h"

#include <cstdint>
#include <optional>
#include <string>

namespace lz {

class WeChatPayBridge {
 public:
  using PayCompletion = BridgeSlots::PayCompletion;

  static constexpr const char* kAppIdKey = "zqAdd_appID_key";
  static constexpr const char* kCallbackConfigKey = "zqAdd_callbackConfig_key";
  static constexpr const char* kMchIdKey = "zqAdd_mchID_key";
  static constexpr const char* kSecretKeyKey = "zqAdd_secretKey_key";

  // Registers the id with the WeChat client and keeps it.
  static void zqAdd_registerWeiXinWithAppID(const std::string& appId);
  // Sends the pay request; `callbackConfig` learns the outcome when the WeChat app returns,
  // or false at once when the request could not be sent (a completion waiting from before
  // then stays).
  static void zqAdd_senPayRequsetWithAppID(const std::string& appId, const std::string& partnerId,
                                           const std::string& prepayId, const std::string& nonceStr,
                                           const std::string& timeStamp, const std::string& package,
                                           const std::string& sign, PayCompletion callbackConfig);
  // Acts only while a completion waits.
  static void zqAdd_handleOpenURL(const std::string& url);

  // The client-side prepay path.
  static void zqAdd_registerWXPayWithMchID(const std::string& mchId, const std::string& appSecret);
  static void zqAdd_sendPayRequestWithOrderID(const std::string& orderId, const std::string& orderName,
                                              const std::string& orderPrice, const std::string& orderNotifyUrl,
                                              PayCompletion callbackConfig);
  // Posts the unified order and answers its prepay id when the reply is a success signed
  // with the merchant key; nothing otherwise.
  static std::optional<std::string> _zq_sendForPrePayIDWithPrePayDict(const WeChatParameters& prePayDict);
  // The unified-order XML: one element per parameter (values escaped), then the signature
  // (computed over the values as they are).
  static std::string _zq_stringAfterPackageDict(const WeChatParameters& packageDict);
  static std::string _zq_createMd5Sign(const WeChatParameters& signDict);

  static void _zqAdd_saveValueWithKey(const std::string& key, BridgeSlots::Value value);
  static BridgeSlots::Value _zqAdd_readValueWithKey(const std::string& key);

  // The pay request's time stamp: the text's leading integer, held within 32 bits (0 for a
  // text without leading digits or a negative one).
  static std::uint32_t timeStampValue(const std::string& timeStamp);
  // Empties every slot (tests: a fresh process).
  static void reset();

 private:
  static BridgeSlots& slots();
};

}  // namespace lz
