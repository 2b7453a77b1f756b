/*
 * Builds the app's settings in layers: the defaults, then the settings file, then the environment,
 * so that a variable wins over the file. shared() starts from the environment alone.
 * readFileOffTheLoop() then reads the file elsewhere, and fileAnswered() replaces the shared
 * settings and runs the tasks that whenSettled() held back. settleWithoutTheFile() ends that wait
 * early, after which an answer is at most reported. The settling state has no lock, so it must be
 * used from one thread.
 */
#include "app/AppSettings.h"

#include "kit/foundation/DriveCalls.h"
#include "kit/foundation/Folders.h"
#include "kit/foundation/Json.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Value.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace lz {

// One text setting: its key in the settings file, its environment variable, its field.
struct AppSettings::TextSetting {
  const char* fileKey;
  const char* environmentName;
  // A pointer to member, so one table can fill whichever AppSettings object is being built.
  std::string AppSettings::*field;
};

// applyFile() and applyEnvironment() both walk this table, so one new row makes a text setting
// available from both sources.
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

// Kept out of the table because the value goes through boolValue, while the table's fields are
// strings.
constexpr const char* kPushProductionFileKey = "push_production";
constexpr const char* kPushProductionEnvironmentName = "LANZHI_PUSH_PRODUCTION";

std::optional<std::string> processEnvironment(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  // getenv gives null for an unset variable, and a std::string cannot be built from null.
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

// Makes an unset variable and an empty one the same, so an empty LANZHI_SETTINGS still leads to
// the default path.
std::string nonEmpty(const std::optional<std::string>& value) { return value ? *value : std::string(); }

// The first non-empty choice wins. With only HOME=/home/u set, the settings file is
// /home/u/.local/share/lanzhi/settings.json; with neither variable, it is looked for in the
// current directory.
std::string dataDirectory(const AppSettings::Environment& environment) {
  if (auto dir = nonEmpty(environment("LANZHI_DATA_DIR")); !dir.empty()) return dir;
  if (auto home = nonEmpty(environment("HOME")); !home.empty()) return home + "/.local/share/lanzhi";
  return ".";
}

// The file holds the outside services' secrets: like a private key, it is read only while
// no one but its owner may read or change it.
constexpr mode_t kOthersMayReadOrWrite = S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH;

std::string openToOthers(const std::string& path, mode_t mode) {
  // The mask drops the file type bits, so a mode of 0100644 is shown as 0644.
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

std::string tooLarge(const std::string& path) {
  return kit::format("the settings file %s is larger than %d KB, so it is ignored", path.c_str(),
                     static_cast<int>(AppSettings::kMaxFileBytes / 1024));
}

std::string answeredTooLate(const std::string& path) {
  return kit::format("the settings file %s answered only after the app had started without it, so it is ignored "
                     "until the app starts again",
                     path.c_str());
}

// What the read of the settings file found: its text, or the problem that kept it from being
// used ("" when there is no file).
struct FileAnswer {
  std::optional<std::string> text;
  std::string problem;
};

// Reads the file, on a thread that may wait (or here, for load()); nothing when the call ended
// first. Opened without blocking, so a FIFO or a device at the path answers at once; symbolic
// links are followed, and what they reach is checked.
std::optional<FileAnswer> readFile(const std::string& path, kit::DriveCalls::Call& call) {
  kit::folders::BoundedRead read(path, AppSettings::kMaxFileBytes);
  if (read.step(call)) {
    switch (read.outcome()) {
      case kit::folders::FileRead::CannotOpen: {
        // Only a path that leads to nothing counts as having no file, and that passes without a
        // message. A file that exists but cannot be opened is reported. errno is read straight
        // after access() fails, before another call can change it.
        const bool absent = ::access(path.c_str(), F_OK) != 0 && (errno == ENOENT || errno == ENOTDIR);
        return FileAnswer{std::nullopt, absent ? std::string() : cannotBeRead(path)};
      }
      case kit::folders::FileRead::NotARegularFile: return FileAnswer{std::nullopt, notARegularFile(path)};
      case kit::folders::FileRead::TooLarge: return FileAnswer{std::nullopt, tooLarge(path)};
      // The call has ended, so there is no answer at all; this differs from an answer with no
      // text, which means there is no file.
      case kit::folders::FileRead::Stopped: return std::nullopt;
      default: return FileAnswer{std::nullopt, cannotBeRead(path)};
    }
  }
  const struct stat& info = read.info();
  // Owner and mode are checked before readWhole(), so the text of a refused file is not passed on.
  if (info.st_uid != ::geteuid()) return FileAnswer{std::nullopt, ownedByAnotherUser(path)};
  // Modes 0600 and 0400 leave no bit under the mask and go on; 0640 leaves the group's read bit
  // and is refused.
  if ((info.st_mode & kOthersMayReadOrWrite) != 0) return FileAnswer{std::nullopt, openToOthers(path, info.st_mode)};
  auto text = read.readWhole(call);
  if (text) return FileAnswer{std::move(text), ""};
  // Reading can still be stopped or pass the size limit after the first step went well, so the
  // outcome is asked for again.
  switch (read.outcome()) {
    case kit::folders::FileRead::Stopped: return std::nullopt;
    case kit::folders::FileRead::TooLarge: return FileAnswer{std::nullopt, tooLarge(path)};
    default: return FileAnswer{std::nullopt, cannotBeRead(path)};
  }
}

void tell(const std::string& problem) {
  if (!problem.empty()) std::fprintf(stderr, "lanzhi: %s\n", problem.c_str());
}

// The read of this process's settings file: whether one is under way (the settings not settled),
// which is the latest, and what waits for the settings to be settled.
struct Settling {
  bool underWay = false;
  std::uint64_t reads = 0;
  std::vector<std::function<void()>> waiting;
};

Settling& settling() {
  // Created on first use, so it does not depend on the order in which static objects are built.
  static Settling state;
  return state;
}

}  // namespace

AppSettings& AppSettings::shared() {
  // Applies the environment without touching the drive, so the first use does not wait for the
  // file.
  static AppSettings settings = [] {
    AppSettings fromEnvironment;
    fromEnvironment.applyEnvironment(processEnvironment);
    return fromEnvironment;
  }();
  return settings;
}

AppSettings AppSettings::load() { return load(processEnvironment); }

AppSettings AppSettings::load(const Environment& environment) {
  AppSettings settings;
  const std::string path = settingsFilePath(environment);
  kit::DriveCalls::Call here;
  // With no later answer to wait for, a stopped read is treated like a missing file. A problem is
  // kept in the settings and not printed here.
  const auto answer = readFile(path, here).value_or(FileAnswer{});
  settings.applyFile(path, answer.text, answer.problem);
  settings.applyEnvironment(environment);
  return settings;
}

// An Asked call of the file's own drive: a person waits for the app's first screen.
void AppSettings::readFileOffTheLoop() {
  Settling& state = settling();
  state.underWay = true;
  // Each read carries its number. If a second read starts before the first answers, the first
  // arrives with 1, finds the count at 2 and is dropped.
  const std::uint64_t read = ++state.reads;
  // Worked out before the call is handed over, so the reading itself does not consult the
  // environment.
  const std::string path = settingsFilePath(processEnvironment);
  const kit::DriveCalls::Options options{kit::Drive::ofPath(path), kit::DriveCalls::Urgency::Asked};
  kit::DriveCalls::shared().run(
      [path, read](kit::DriveCalls::Call& call) -> kit::RunLoop::Task {
        auto answer = readFile(path, call);
        // No answer is delivered for an ended call, so the settings stay unsettled until
        // settleWithoutTheFile() or another read's answer.
        if (!answer) return nullptr;
        return [path, read, answer = std::move(*answer)] { fileAnswered(read, path, answer.text, answer.problem); };
      },
      {}, options);
}

void AppSettings::fileAnswered(std::uint64_t read, const std::string& path, const std::optional<std::string>& text,
                               const std::string& problem) {
  const Settling& state = settling();
  if (read != state.reads) return;  // a later read was given
  // The app has already gone on without the file, so the shared settings are left as they are. A
  // missing file has neither text nor problem and is passed over in silence.
  if (!state.underWay) {
    if (text || !problem.empty()) tell(answeredTooLate(path));
    return;
  }
  // Starts from the defaults, not from shared(), so that the environment is again applied after
  // the file and keeps its precedence.
  AppSettings settings;
  settings.applyFile(path, text, problem);
  settings.applyEnvironment(processEnvironment);
  tell(settings.fileProblem());
  // Assigned in place, so references taken from shared() stay valid and show the new values. It
  // comes before settle() because the waiting tasks may read them.
  shared() = settings;
  settle();
}

bool AppSettings::isSettled() { return !settling().underWay; }

void AppSettings::settleWithoutTheFile() {
  // Once the settings are settled this does nothing, so it may be called whether or not the file
  // has answered.
  if (settling().underWay) settle();
}

void AppSettings::settle() {
  Settling& state = settling();
  // Cleared before the tasks run, so a task that calls whenSettled() is served at once.
  state.underWay = false;
  // The list is emptied before the first task runs. A task that starts another read and queues
  // work for it adds to a new list, not to the one being walked.
  for (auto& task : std::exchange(state.waiting, {})) task();
}

// When nothing is under way the task runs inside this call, before it returns; otherwise tasks run
// later in the order they were added.
void AppSettings::whenSettled(std::function<void()> task) {
  Settling& state = settling();
  if (state.underWay) {
    state.waiting.push_back(std::move(task));
  } else {
    task();
  }
}

std::string AppSettings::settingsFilePath(const Environment& environment) {
  if (auto path = nonEmpty(environment("LANZHI_SETTINGS")); !path.empty()) return path;
  return dataDirectory(environment) + "/settings.json";
}

void AppSettings::setApiBaseUrl(const std::string& url) {
  apiBaseUrl_ = url;
  // "/v1" becomes "/v1/", while "/v1/" and an empty address stay as they are, so applying this
  // twice changes nothing more.
  if (!apiBaseUrl_.empty() && apiBaseUrl_.back() != '/') apiBaseUrl_ += '/';
}

void AppSettings::applyFile(const std::string& path, const std::optional<std::string>& text,
                            const std::string& problem) {
  // Stored before the early return, so the reason for not using a file survives.
  fileProblem_ = problem;
  if (!text) return;  // no settings file, or one not used: the defaults stand
  const kit::Json settings = kit::parseJson(*text);
  // Text that parses but is an array or a number is refused too, since the settings are looked up
  // by key.
  if (settings.is_discarded() || !settings.is_object()) {
    fileProblem_ = kit::format("the settings file %s is not a JSON object", path.c_str());
    return;
  }
  for (const TextSetting& setting : kTextSettings) {
    const std::string value = kit::value::description(kit::field(settings, setting.fileKey));
    // An empty text leaves the field alone, so the file cannot clear a default by giving "".
    if (value.empty()) continue;
    this->*setting.field = value;
    if (setting.field == &AppSettings::apiBaseUrl_) apiBaseUrlConfigured_ = true;
  }
  // Tests for the key itself, so that an explicit false is applied and a missing key keeps the
  // default.
  if (kit::hasField(settings, kPushProductionFileKey)) {
    pushProduction_ = kit::value::boolValue(kit::field(settings, kPushProductionFileKey));
  }
  // The loop writes the field directly, so the address goes through the setter afterwards to get
  // its closing slash.
  setApiBaseUrl(apiBaseUrl_);
}

void AppSettings::applyEnvironment(const Environment& environment) {
  for (const TextSetting& setting : kTextSettings) {
    const std::string value = nonEmpty(environment(setting.environmentName));
    // An empty variable does not override: the value from the file, or the default, stays.
    if (value.empty()) continue;
    this->*setting.field = value;
    if (setting.field == &AppSettings::apiBaseUrl_) apiBaseUrlConfigured_ = true;
  }
  if (auto production = nonEmpty(environment(kPushProductionEnvironmentName)); !production.empty()) {
    // Wrapped as a JSON string so that the variable goes through the same conversion as the file's
    // value.
    pushProduction_ = kit::value::boolValue(kit::Json(production));
  }
  setApiBaseUrl(apiBaseUrl_);
}

}  // namespace lz
