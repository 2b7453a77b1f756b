#include "app/AppSettings.h"

#include "kit/foundation/Json.h"
#include "kit/foundation/Value.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace lz {

// One text setting: its key in the settings file, its environment variable, its field.
struct AppSettings::TextSetting {
  const char* fileKey;
  const char* environmentName;
  std::string AppSettings::*field;
};

const AppSettings::TextSetting AppSettings::kTextSettings[] = {
    {"api_base_url", "LANZHI_API_BASE_URL", &AppSettings::apiBaseUrl_},
    {"share_app_key", "LANZHI_SHARE_APP_KEY", &AppSettings::shareAppKey_},
    {"wechat_app_id", "LANZHI_WECHAT_APP_ID", &AppSettings::weChatAppId_},
    {"wechat_app_secret", "LANZHI_WECHAT_APP_SECRET", &AppSettings::weChatAppSecret_},
    {"share_redirect_url", "LANZHI_SHARE_REDIRECT_URL", &AppSettings::shareRedirectUrl_},
    {"analytics_app_key", "LANZHI_ANALYTICS_APP_KEY", &AppSettings::analyticsAppKey_},
    {"analytics_channel", "LANZHI_ANALYTICS_CHANNEL", &AppSettings::analyticsChannel_},
    {"push_app_key", "LANZHI_PUSH_APP_KEY", &AppSettings::pushAppKey_},
    {"push_channel", "LANZHI_PUSH_CHANNEL", &AppSettings::pushChannel_},
    {"partner_base_url", "LANZHI_PARTNER_BASE_URL", &AppSettings::partnerBaseUrl_},
    {"partner_enterprise_id", "LANZHI_PARTNER_ENTERPRISE_ID", &AppSettings::partnerEnterpriseId_},
    {"store_lookup_url", "LANZHI_STORE_LOOKUP_URL", &AppSettings::storeLookupUrl_},
    {"alipay_partner_id", "LANZHI_ALIPAY_PARTNER_ID", &AppSettings::alipayPartnerId_},
    {"alipay_seller_id", "LANZHI_ALIPAY_SELLER_ID", &AppSettings::alipaySellerId_},
    {"alipay_private_key", "LANZHI_ALIPAY_PRIVATE_KEY", &AppSettings::alipayPrivateKey_},
    {"wechat_mch_id", "LANZHI_WECHAT_MCH_ID", &AppSettings::weChatMchId_},
    {"wechat_mch_key", "LANZHI_WECHAT_MCH_KEY", &AppSettings::weChatMchKey_},
    {"wechat_pay_base_url", "LANZHI_WECHAT_PAY_BASE_URL", &AppSettings::weChatPayBaseUrl_},
    {"wechat_api_base_url", "LANZHI_WECHAT_API_BASE_URL", &AppSettings::weChatApiBaseUrl_},
    {"tenpay_gateway_base_url", "LANZHI_TENPAY_GATEWAY_BASE_URL", &AppSettings::tenpayGatewayBaseUrl_},
};

namespace {

constexpr const char* kPushProductionFileKey = "push_production";
constexpr const char* kPushProductionEnvironmentName = "LANZHI_PUSH_PRODUCTION";

std::optional<std::string> processEnvironment(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

std::string nonEmpty(const std::optional<std::string>& value) { return value ? *value : std::string(); }

std::string dataDirectory(const AppSettings::Environment& environment) {
  if (auto dir = nonEmpty(environment("LANZHI_DATA_DIR")); !dir.empty()) return dir;
  if (auto home = nonEmpty(environment("HOME")); !home.empty()) return home + "/.local/share/lanzhi";
  return ".";
}

}  // namespace

AppSettings& AppSettings::shared() {
  static AppSettings settings = load();
  return settings;
}

AppSettings AppSettings::load() { return load(processEnvironment); }

AppSettings AppSettings::load(const Environment& environment) {
  AppSettings settings;
  settings.applyFile(settingsFilePath(environment));
  settings.applyEnvironment(environment);
  return settings;
}

std::string AppSettings::settingsFilePath(const Environment& environment) {
  if (auto path = nonEmpty(environment("LANZHI_SETTINGS")); !path.empty()) return path;
  return dataDirectory(environment) + "/settings.json";
}

void AppSettings::setApiBaseUrl(const std::string& url) {
  apiBaseUrl_ = url;
  if (!apiBaseUrl_.empty() && apiBaseUrl_.back() != '/') apiBaseUrl_ += '/';
}

void AppSettings::applyFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return;  // no settings file: the defaults stand
  std::ostringstream text;
  text << file.rdbuf();
  if (file.bad()) {
    fileProblem_ = "the settings file cannot be read";
    return;
  }
  const kit::Json settings = kit::parseJson(text.str());
  if (settings.is_discarded() || !settings.is_object()) {
    fileProblem_ = "the settings file is not a JSON object";
    return;
  }
  for (const TextSetting& setting : kTextSettings) {
    const std::string value = kit::value::description(kit::field(settings, setting.fileKey));
    if (!value.empty()) this->*setting.field = value;
  }
  if (kit::hasField(settings, kPushProductionFileKey)) {
    pushProduction_ = kit::value::boolValue(kit::field(settings, kPushProductionFileKey));
  }
  setApiBaseUrl(apiBaseUrl_);
}

void AppSettings::applyEnvironment(const Environment& environment) {
  for (const TextSetting& setting : kTextSettings) {
    const std::string value = nonEmpty(environment(setting.environmentName));
    if (!value.empty()) this->*setting.field = value;
  }
  if (auto production = nonEmpty(environment(kPushProductionEnvironmentName)); !production.empty()) {
    pushProduction_ = kit::value::boolValue(kit::Json(production));
  }
  setApiBaseUrl(apiBaseUrl_);
}

}  // namespace lz
