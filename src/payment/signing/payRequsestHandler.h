#pragma once
// The older client-side prepay code of WeChat Pay: an access token from the WeChat platform,
// the package and the SHA-1 and MD5 signatures, and the JSON prepay request. Nothing in the
// app creates one. Its addresses come from the settings (AppSettings::weChatApiBaseUrl and
// tenpayGatewayBaseUrl); without them nothing is asked. Requests block their thread.
//
// The debug text tells what was asked and answered, with "***" for the signing key, the
// application secret, the app key and the access token.
#include "kit/foundation/Json.h"
#include "payment/signing/WeChatParameterSignature.h"

#include <cstdint>
#include <optional>
#include <string>

namespace lz {

class payRequsestHandler {
 public:
  static constexpr const char* kTokenPath = "/cgi-bin/token";
  static constexpr const char* kPrepayPath = "/pay/genprepay";
  static constexpr const char* kNotifyPath = "/gateway/simpleverifynotifyid.xml";

  // Keeps the ids and keys and the three addresses; answers true.
  bool init(const std::string& appId, const std::string& appSecret, const std::string& partnerKey,
            const std::string& appKey);
  void setKey(const std::string& key) { partnerkey_ = key; }
  // The debug text so far, which is then emptied.
  std::string getDebugifo();
  long long getLasterrCode() const { return last_errcode_; }

  // Asks for an access token with the application id and secret; answers it, or nothing.
  std::optional<std::string> GetToken();
  // The MD5 signature with the partner key (see WeChatParameterSignature).
  std::string createMd5Sign(const WeChatParameters& dict);
  // "key=value&" for every pair, values escaped for a URL, then "sign=" and the MD5 signature.
  std::string genPackage(const WeChatParameters& packageParams);
  // SHA-1 (40 lower-case hex digits) of "key=value" for every pair in key order, joined by "&".
  std::string createSHA1Sign(const WeChatParameters& signParams);
  // Posts the parameters as JSON with the access token; the prepay id when the platform
  // answers error code 0, nothing otherwise.
  std::optional<std::string> sendPrepay(const WeChatParameters& prePayParams);

  const std::string& tokenUrl() const { return tokenUrl_; }
  const std::string& gateUrl() const { return gateUrl_; }
  const std::string& notifyUrl() const { return notifyUrl_; }

 private:
  void debug(const std::string& text) { debugInfo_ += text; }

  std::string tokenUrl_;
  std::string gateUrl_;
  std::string notifyUrl_;
  std::string appid_;
  std::string partnerkey_;
  std::string appsecret_;
  std::string appkey_;
  std::optional<std::string> Token_;
  std::int32_t token_time_ = 0;
  long long last_errcode_ = 0;
  std::string debugInfo_;
};

}  // namespace lz
