#pragma once
// The process-wide state a test touches, made fresh when the environment is built and put back
// when it goes, in this one place:
//
// - the data folder: a private temporary folder of the environment's own, named by
//   LANZHI_DATA_DIR (its earlier value, or its absence, comes back) and removed at the end;
// - the user-defaults store, and so the session, in "defaults.json" in that folder;
// - the settings (AppSettings::shared), put back as they were; useSettings() replaces them;
// - the clock (manual unless asked otherwise), the calls' clock (CallsClock), the main run loop
//   and the notification centre;
// - the shared client's base URL and the store's version lookup;
// - the image cache in memory, the photo album, the photo library's folder ("Pictures" in
//   the data folder, so no test reads or writes the user's own), the picker's sources, the
//   camera and the pasteboard;
// - the keyboard avoidance's settings (a screen may change them for the rest of the run);
// - the outside services' stand-ins (push, analytics, sharing, WeChat, Alipay, the payment
//   provider, the payment bridges), with no sheets of their own (ServiceSheets.h gives them);
// - the shell's routes to the top of the app, installed and forgotten.
//
// Every test fixture holds one as its first member, so that it is built before and torn down
// after everything else of the fixture.
#include "api/BaseAPI.h"
#include "app/AppSettings.h"
#include "kit/foundation/BackgroundQueue.h"
#include "kit/foundation/DriveCalls.h"
#include "kit/foundation/Clock.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/net/HttpClient.h"
#include "kit/net/ImageLoader.h"
#include "kit/media/PictureReads.h"
#include "kit/ui/KeyboardManager.h"
#include "kit/media/CaptureDevice.h"
#include "kit/ui/ImagePickerController.h"
#include "kit/ui/Pasteboard.h"
#include "kit/ui/PhotoAlbum.h"
#include "kit/ui/PhotoLibrary.h"
#include "kit/ui/PhotoListing.h"
#include "payment/AlipayBridge.h"
#include "payment/WeChatPayBridge.h"
#include "screen/AppShell.h"
#include "sdk/AlipayClient.h"
#include "sdk/AnalyticsCollector.h"
#include "sdk/PaymentService.h"
#include "sdk/PushClient.h"
#include "sdk/ShareSheet.h"
#include "sdk/WeChatClient.h"
#include "shell/ShellRoutes.h"
#include "support/CallsClock.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace lz::test {

class TestEnvironment {
 public:
  enum class Time { Manual, Real };

  explicit TestEnvironment(Time time = Time::Manual)
      : folder_(makePrivateFolder()),
        savedSettings_(AppSettings::shared()),
        savedManualClock_(kit::Clock::isManual()),
        savedTime_(kit::Clock::now()) {
    if (const char* dir = ::getenv(kDataDirVariable)) savedDataDir_ = dir;
    ::setenv(kDataDirVariable, folder_.c_str(), 1);
    savedDefaultsPath_ = kit::UserDefaults::standard().path();
    kit::UserDefaults::useFile(defaultsPath());
    if (time == Time::Manual) {
      kit::Clock::useManual();
    } else {
      kit::Clock::useReal();
    }
    savedBaseUrl_ = kit::HttpClient::shared().baseUrl();
    savedStoreLookupUrl_ = BaseAPI::storeLookupUrl();
    resetSharedState();
    kit::PhotoLibrary::setConfiguredFolder(picturesFolder().string());
    ShellRoutes::install();
  }

  ~TestEnvironment() {
    AppShell::reset();
    kit::HttpClient::shared().cancelAll();
    kit::HttpClient::shared().setBaseUrl(savedBaseUrl_);
    BaseAPI::setStoreLookupUrl(savedStoreLookupUrl_);
    resetSharedState();
    AppSettings::shared() = savedSettings_;
    kit::UserDefaults::standard().synchronize();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
    kit::UserDefaults::useFile(savedDefaultsPath_);
    if (savedDataDir_) {
      ::setenv(kDataDirVariable, savedDataDir_->c_str(), 1);
    } else {
      ::unsetenv(kDataDirVariable);
    }
    if (savedManualClock_) {
      kit::Clock::useManual(savedTime_);
    } else {
      kit::Clock::useReal();
    }
  }

  TestEnvironment(const TestEnvironment&) = delete;
  TestEnvironment& operator=(const TestEnvironment&) = delete;

  const std::filesystem::path& folder() const { return folder_; }
  // The photo library's folder during the test (not made until something is put there).
  std::filesystem::path picturesFolder() const { return folder_ / "Pictures"; }
  std::string defaultsPath() const { return (folder_ / "defaults.json").string(); }

  // Settings read from these environment values alone (no settings file).
  void useSettings(const std::map<std::string, std::string>& values) const {
    const std::string missingFile = (folder_ / "no-settings.json").string();
    AppSettings::shared() = AppSettings::load([values, missingFile](const std::string& name) -> std::optional<std::string> {
      if (name == "LANZHI_SETTINGS") return missingFile;
      auto found = values.find(name);
      if (found == values.end()) return std::nullopt;
      return found->second;
    });
  }

  // The outside services' stand-ins as a fresh process has them.
  static void resetOutsideServices() {
    sdk::PushClient::shared().reset();
    sdk::AnalyticsCollector::shared().reset();
    sdk::ShareSheet::shared().reset();
    sdk::WeChatClient::shared().reset();
    sdk::AlipayClient::shared().reset();
    sdk::PaymentService::shared().reset();
    AlipayBridge::reset();
    WeChatPayBridge::reset();
  }

 private:
  static constexpr const char* kDataDirVariable = "LANZHI_DATA_DIR";

  static std::filesystem::path makePrivateFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "lz-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) ADD_FAILURE() << "no private folder for the test under " << pattern;
    return pattern;
  }

  static void resetSharedState() {
    kit::DriveCalls::shared().settle();
    CallsClock::reset();
    kit::BackgroundQueue::shared().settle();
    kit::RunLoop::main().reset();
    kit::PhotoListing::reset();  // its calls' word of their end went with the loop's tasks
    kit::PictureReads::shared().forget();  // so did its reads'
    kit::NotificationCenter::defaultCenter().reset();
    kit::ImageLoader::shared().clearMemory();
    kit::ImagePickerController::resetAvailability();
    kit::PhotoAlbum::reset();
    kit::PhotoLibrary::reset();
    kit::CaptureDevice::setDefaultVideoDevice(nullptr);
    kit::Pasteboard::generalPasteboard().clear();
    kit::KeyboardManager::shared().reset();
    resetOutsideServices();
  }

  std::filesystem::path folder_;
  std::optional<std::string> savedDataDir_;
  std::string savedDefaultsPath_;
  AppSettings savedSettings_;
  bool savedManualClock_;
  double savedTime_;
  std::string savedBaseUrl_;
  std::string savedStoreLookupUrl_;
};

}  // namespace lz::test
