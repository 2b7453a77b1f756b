#pragma once
// The app's configuration: the server address and the outside services' keys, ids, secret
// and addresses. The server address has a default; keys, ids and secrets are never part of
// the program: they come from the settings file and the environment, and a missing one stays
// empty, which leaves its outside service unconfigured while the app works on.
//
// Sources, later over earlier (an empty value overrides nothing):
//   1. the defaults below;
//   2. the settings file, a JSON object: $LANZHI_SETTINGS, else settings.json in the data
//      folder ($LANZHI_DATA_DIR, else ~/.local/share/lanzhi). It holds secrets: a file that
//      others may read or write (any group or other read or write bit) is ignored as a whole;
//   3. the environment variables LANZHI_API_BASE_URL, LANZHI_WECHAT_APP_ID, ... .
// The values are never logged; there is deliberately no way to print the object.
//
// The app reads its settings file off the loop, on a thread made for waiting (readFileOffTheLoop),
// so a file on a drive that is slow or hangs holds no window. Until the file is in, the settings
// are the defaults and the environment. They are settled once: when the file's read answers, or
// when the start stops waiting for it (settleWithoutTheFile); a file that answers after that is
// ignored for the run, so no server address is ever switched under a person. What uses the
// settings at the start waits for them to be settled (whenSettled).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace lz {

class AppSettings {
 public:
  // Reads one environment variable; empty optional when it is not set.
  using Environment = std::function<std::optional<std::string>(const std::string& name)>;

  static constexpr const char* kDefaultApiBaseUrl = "https://api.lanzhi.example/api/";
  static constexpr const char* kDefaultAnalyticsChannel = "web";
  static constexpr const char* kDefaultPushChannel = "Publish channel";

  // The defaults alone: the default server address, the fixed channels, no keys.
  AppSettings() = default;

  // The settings of this process: the defaults and the environment from the first use on, the
  // settings file's values too once its read answers. Tests may assign another object to it.
  static AppSettings& shared();
  // The settings file read here, on the calling thread (tools, tests), with the environment.
  static AppSettings load();
  static AppSettings load(const Environment& environment);
  static std::string settingsFilePath(const Environment& environment);
  // A settings file larger than this is ignored.
  static constexpr std::uintmax_t kMaxFileBytes = 1 << 20;

  // Reads this process's settings file off the loop, on the file's own drive; shared() takes
  // its values when it answers, unless the settings were settled before. The app's start.
  static void readFileOffTheLoop();
  // Whether the settings are settled: no read of the file under way, its answer taken, or the
  // start went on without it.
  static bool isSettled();
  // The start goes on without the file when its read has not answered: the defaults and the
  // environment stand for this run.
  static void settleWithoutTheFile();
  // Runs `task` on the main loop once the settings are settled: here, at once, when they are.
  static void whenSettled(std::function<void()> task);

  // The request client's base URL; its path ends in "/api/". One without a closing "/" gets
  // one, since request paths are appended to it as they are.
  const std::string& apiBaseUrl() const { return apiBaseUrl_; }
  void setApiBaseUrl(const std::string& url);
  // Whether the settings file or the environment named a server address (else the default
  // stands); the run command starts the sample server only when none was named.
  bool apiBaseUrlConfigured() const { return apiBaseUrlConfigured_; }
  // The CDN URL is the same address.
  const std::string& cdnUrl() const { return apiBaseUrl_; }

  const std::string& shareAppKey() const { return shareAppKey_; }
  const std::string& weChatAppId() const { return weChatAppId_; }
  const std::string& weChatAppSecret() const { return weChatAppSecret_; }
  const std::string& shareRedirectUrl() const { return shareRedirectUrl_; }
  const std::string& analyticsAppKey() const { return analyticsAppKey_; }
  const std::string& analyticsChannel() const { return analyticsChannel_; }
  const std::string& pushAppKey() const { return pushAppKey_; }
  const std::string& pushChannel() const { return pushChannel_; }
  bool pushProduction() const { return pushProduction_; }
  // The partner web page's base address (ends in "/") and the enterprise id it is opened with.
  const std::string& partnerBaseUrl() const { return partnerBaseUrl_; }
  const std::string& partnerEnterpriseId() const { return partnerEnterpriseId_; }
  // The hosted usage-instructions page (the about screen's "使用说明").
  const std::string& usagePageUrl() const { return usagePageUrl_; }
  // The app's page in the application store, opened when a newer version is offered; empty
  // opens nothing.
  const std::string& storePageUrl() const { return storePageUrl_; }
  // The application store's version lookup for this app's store id (a full URL); empty keeps
  // the request layer's own.
  const std::string& storeLookupUrl() const { return storeLookupUrl_; }
  // Where the payment stand-ins notify a confirmed payment (sdk::PaymentService); empty: nowhere.
  const std::string& payServiceUrl() const { return payServiceUrl_; }

  // The desktop's photo library: the folder the image picker shows and the album saves under
  // (empty: the user's Pictures folder), and the sample pictures the run command offers when
  // the user has no Pictures folder.
  const std::string& picturesFolder() const { return picturesFolder_; }
  const std::string& samplePicturesFolder() const { return samplePicturesFolder_; }
  // A picture file the camera shows as its frames (empty: there is no camera).
  const std::string& cameraPicture() const { return cameraPicture_; }

  // The client-side signing and prepay helpers of the two payment services, which the app
  // itself never calls (the server signs every pay request): the Alipay partner id, seller id
  // and the Base64 body of the partner's RSA private key; the WeChat Pay merchant id and
  // signing key; and the base addresses (scheme and host, "https://...") of the WeChat Pay
  // merchant interface, the WeChat platform interface and the Tenpay gateway. Empty unless set:
  // then those helpers ask no server and report failure.
  const std::string& alipayPartnerId() const { return alipayPartnerId_; }
  const std::string& alipaySellerId() const { return alipaySellerId_; }
  const std::string& alipayPrivateKey() const { return alipayPrivateKey_; }
  const std::string& weChatMchId() const { return weChatMchId_; }
  const std::string& weChatMchKey() const { return weChatMchKey_; }
  const std::string& weChatPayBaseUrl() const { return weChatPayBaseUrl_; }
  const std::string& weChatApiBaseUrl() const { return weChatApiBaseUrl_; }
  const std::string& tenpayGatewayBaseUrl() const { return tenpayGatewayBaseUrl_; }

  // Why the settings file was ignored ("" when it was read or is absent). Names the file and
  // no value; the app says it once on the error stream when the file is read.
  const std::string& fileProblem() const { return fileProblem_; }

 private:
  struct TextSetting;
  static const TextSetting kTextSettings[];

  static void fileAnswered(std::uint64_t read, const std::string& path, const std::optional<std::string>& text,
                           const std::string& problem);
  static void settle();
  // The file's text, or nothing with the problem that kept it from being used ("" when absent).
  void applyFile(const std::string& path, const std::optional<std::string>& text, const std::string& problem);
  void applyEnvironment(const Environment& environment);

  std::string apiBaseUrl_ = kDefaultApiBaseUrl;
  bool apiBaseUrlConfigured_ = false;
  std::string shareAppKey_;
  std::string weChatAppId_;
  std::string weChatAppSecret_;
  std::string shareRedirectUrl_;
  std::string analyticsAppKey_;
  std::string analyticsChannel_ = kDefaultAnalyticsChannel;
  std::string pushAppKey_;
  std::string pushChannel_ = kDefaultPushChannel;
  bool pushProduction_ = false;
  std::string partnerBaseUrl_;
  std::string partnerEnterpriseId_;
  std::string usagePageUrl_;
  std::string storePageUrl_;
  std::string storeLookupUrl_;
  std::string payServiceUrl_;
  std::string picturesFolder_;
  std::string samplePicturesFolder_;
  std::string cameraPicture_;
  std::string alipayPartnerId_;
  std::string alipaySellerId_;
  std::string alipayPrivateKey_;
  std::string weChatMchId_;
  std::string weChatMchKey_;
  std::string weChatPayBaseUrl_;
  std::string weChatApiBaseUrl_;
  std::string tenpayGatewayBaseUrl_;
  std::string fileProblem_;
};

}  // namespace lz
