#include "app/AppSettings.h"

#include "kit/foundation/Json.h"
#include "kit/foundation/Value.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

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
    {"usage_page_url", "LANZHI_USAGE_PAGE_URL", &AppSettings::usagePageUrl_},
    {"store_page_url", "LANZHI_STORE_PAGE_URL", &AppSettings::storePageUrl_},
    {"store_lookup_url", "LANZHI_STORE_LOOKUP_URL", &AppSettings::storeLookupUrl_},
    {"pay_service_url", "LANZHI_PAY_SERVICE_URL", &AppSettings::payServiceUrl_},
    {"pictures_folder", "LANZHI_PICTURES", &AppSettings::picturesFolder_},
    {"sample_pictures_folder", "LANZHI_SAMPLE_PICTURES", &AppSettings::samplePicturesFolder_},
    {"camera_picture", "LANZHI_CAMERA_PICTURE", &AppSettings::cameraPicture_},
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

// The file holds the outside services' secrets: like a private key, it is read only while
// no one but its owner may read or change it.
constexpr mode_t kOthersMayReadOrWrite = S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH;

std::string openToOthers(const std::string& path, mode_t mode) {
  return kit::format("the settings file %s can be read or written by others (mode %04o), so it is ignored: "
                     "keep it at mode 0600",
                     path.c_str(), static_cast<unsigned>(mode & 07777));
}

std::string cannotBeRead(const std::string& path) {
  return kit::format("the settings file %s cannot be read, so it is ignored", path.c_str());
}

std::string notARegularFile(const std::string& path) {
  return kit::format("the settings file %s is not a regular file, so it is ignored", path.c_str());
}

// Another user could change what this one's secrets are, or read them at will.
std::string ownedByAnotherUser(const std::string& path) {
  return kit::format("the settings file %s belongs to another user, so it is ignored: "
                     "it must be this user's own, at mode 0600",
                     path.c_str());
}

std::optional<std::string> readAll(int fd) {
  std::string text;
  char buffer[8192];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) return text;
    text.append(buffer, static_cast<std::size_t>(got));
  }
}

}  // namespace

AppSettings& AppSettings::shared() {
  static AppSettings settings = [] {
    AppSettings loaded = load();
    // Said once, on the error stream: why the file was not used, naming no value.
    if (!loaded.fileProblem().empty()) std::fprintf(stderr, "lanzhi: %s\n", loaded.fileProblem().c_str());
    return loaded;
  }();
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
  // Without blocking: a FIFO (or a device) at the path would otherwise hold start-up in open()
  // before the descriptor can be checked. Symbolic links are followed; what they reach is checked.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    if (errno != ENOENT && errno != ENOTDIR) fileProblem_ = cannotBeRead(path);
    return;  // no settings file: the defaults stand
  }
  std::optional<std::string> text;
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    fileProblem_ = cannotBeRead(path);
  } else if (!S_ISREG(info.st_mode)) {
    fileProblem_ = notARegularFile(path);
  } else if (info.st_uid != ::geteuid()) {
    fileProblem_ = ownedByAnotherUser(path);
  } else if ((info.st_mode & kOthersMayReadOrWrite) != 0) {
    fileProblem_ = openToOthers(path, info.st_mode);
  } else {
    text = readAll(fd);
    if (!text) fileProblem_ = cannotBeRead(path);
  }
  ::close(fd);
  if (!text) return;
  const kit::Json settings = kit::parseJson(*text);
  if (settings.is_discarded() || !settings.is_object()) {
    fileProblem_ = kit::format("the settings file %s is not a JSON object", path.c_str());
    return;
  }
  for (const TextSetting& setting : kTextSettings) {
    const std::string value = kit::value::description(kit::field(settings, setting.fileKey));
    if (value.empty()) continue;
    this->*setting.field = value;
    if (setting.field == &AppSettings::apiBaseUrl_) apiBaseUrlConfigured_ = true;
  }
  if (kit::hasField(settings, kPushProductionFileKey)) {
    pushProduction_ = kit::value::boolValue(kit::field(settings, kPushProductionFileKey));
  }
  setApiBaseUrl(apiBaseUrl_);
}

void AppSettings::applyEnvironment(const Environment& environment) {
  for (const TextSetting& setting : kTextSettings) {
    const std::string value = nonEmpty(environment(setting.environmentName));
    if (value.empty()) continue;
    this->*setting.field = value;
    if (setting.field == &AppSettings::apiBaseUrl_) apiBaseUrlConfigured_ = true;
  }
  if (auto production = nonEmpty(environment(kPushProductionEnvironmentName)); !production.empty()) {
    pushProduction_ = kit::value::boolValue(kit::Json(production));
  }
  setApiBaseUrl(apiBaseUrl_);
}

}  // namespace lz
