#pragma once
// What the app's start-up reads, set up per test: the test environment (a private data folder
// and user-defaults file, the stand-ins back to a fresh process) with settings that carry every
// key of the outside services.
#include "support/TestEnvironment.h"

#include <map>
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

// The test environment with settings that name every outside service.
class AppTestEnvironment : public test::TestEnvironment {
 public:
  AppTestEnvironment() { useSettings(testSettingValues()); }
};

}  // namespace lz::testing
