#pragma once
// What the app's start-up reads, set up per test: a private user-defaults file, settings with
// every key of the outside services, and the stand-ins back to a fresh process.
#include "api/BaseAPI.h"
#include "app/AppSettings.h"
#include "kit/foundation/UserDefaults.h"
#include "sdk/AlipayClient.h"
#include "sdk/AnalyticsCollector.h"
#include "sdk/PushClient.h"
#include "sdk/ShareSheet.h"
#include "sdk/WeChatClient.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace lz::testing {

inline const std::map<std::string, std::string>& testSettingValues() {
  static const std::map<std::string, std::string> values{
      {"LANZHI_API_BASE_URL", "http://127.0.0.1:18080/api/"},
      {"LANZHI_SHARE_APP_KEY", "0123456789abcdef01234567"},
      {"LANZHI_WECHAT_APP_ID", "wx0123456789abcdef"},
      {"LANZHI_WECHAT_APP_SECRET", "0123456789abcdef0123456789abcdef"},
      {"LANZHI_SHARE_REDIRECT_URL", "https://share.lanzhi.example/callback"},
      {"LANZHI_ANALYTICS_APP_KEY", "abcdef0123456789abcdef01"},
      {"LANZHI_PUSH_APP_KEY", "fedcba9876543210fedcba98"},
      {"LANZHI_STORE_LOOKUP_URL", "https://store.example/lookup?id=1234567890"},
  };
  return values;
}

class AppTestEnvironment {
 public:
  AppTestEnvironment() : savedSettings_(AppSettings::shared()), savedStoreLookupUrl_(BaseAPI::storeLookupUrl()) {
    folder_ = std::filesystem::temp_directory_path() /
              ("lz-app-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    kit::UserDefaults::useFile(defaultsPath());
    useSettings(testSettingValues());
    resetOutsideServices();
  }
  ~AppTestEnvironment() {
    AppSettings::shared() = savedSettings_;
    BaseAPI::setStoreLookupUrl(savedStoreLookupUrl_);
    resetOutsideServices();
    std::filesystem::remove_all(folder_);
  }

  std::string defaultsPath() const { return (folder_ / "defaults.json").string(); }

  // Settings read from these environment values only (no settings file).
  void useSettings(const std::map<std::string, std::string>& values) {
    std::string missingFile = (folder_ / "no-settings.json").string();
    AppSettings::shared() = AppSettings::load([values, missingFile](const std::string& name) -> std::optional<std::string> {
      if (name == "LANZHI_SETTINGS") return missingFile;
      auto it = values.find(name);
      if (it == values.end()) return std::nullopt;
      return it->second;
    });
  }

  static void resetOutsideServices() {
    sdk::PushClient::shared().reset();
    sdk::AnalyticsCollector::shared().reset();
    sdk::ShareSheet::shared().reset();
    sdk::WeChatClient::shared().reset();
    sdk::AlipayClient::shared().reset();
  }

 private:
  std::filesystem::path folder_;
  AppSettings savedSettings_;
  std::string savedStoreLookupUrl_;
};

}  // namespace lz::testing
