/*
 * Pins down where application settings come from and which source wins: built-in defaults, then a
 * JSON file, then environment variables. The fixture gives each test a fresh temporary folder and
 * an env map that stands in for the process environment. load() passes that map to
 * AppSettings::load through a callback, so a test first changes the map or the file and then loads
 * to see the effect. Later tests cover files refused for their content, permission bits, type or
 * owner, and check that a refusal leaves defaults and environment values in force.
 */
#include "app/AppSettings.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <string>

namespace {

namespace fs = std::filesystem;
using lz::AppSettings;

class AppSettingsTest : public ::testing::Test {
 protected:
  // mkdtemp replaces the six X's inside the string's own buffer, so pattern holds the real folder
  // name only after the call. LANZHI_DATA_DIR then points there, which makes dir / "settings.json"
  // the file that load() looks for and keeps the tests away from the user's real settings.
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "lanzhi-settings-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    env["LANZHI_DATA_DIR"] = dir.string();
  }
  // remove_all deletes a symbolic link itself and not its target, so links that a test leaves in
  // the folder are harmless here.
  void TearDown() override { fs::remove_all(dir); }

  // The lambda keeps the fixture pointer and reads env at call time, so it must not outlive the
  // test. It reports an absent name as nullopt and a name set to "" as an empty string; several
  // tests depend on that difference.
  AppSettings::Environment environment() const {
    return [this](const std::string& name) -> std::optional<std::string> {
      auto found = env.find(name);
      if (found == env.end()) return std::nullopt;
      return found->second;
    };
  }
  // Written private, as the file must be to be read.
  void writeSettings(const std::string& text, const fs::path& path) const {
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before its mode is changed or anything loads it.
    std::ofstream(path, std::ios::binary) << text;
    // This replaces the whole mode with 0600 whatever the umask gave. Writing again therefore also
    // makes a file private that a test had opened to others.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
  }
  void writeSettings(const std::string& text) const { writeSettings(text, dir / "settings.json"); }
  AppSettings load() const { return AppSettings::load(environment()); }

  fs::path dir;
  std::map<std::string, std::string> env;
};

// A missing file is an ordinary case: the problem text stays empty. The CDN address has no default
// of its own and equals the API address.
TEST_F(AppSettingsTest, WithoutFileOrEnvironmentOnlyDefaultsAndNoKeys) {
  const AppSettings settings = load();
  EXPECT_EQ(settings.apiBaseUrl(), "https://api.lanzhi.example/api/");
  EXPECT_EQ(settings.cdnUrl(), settings.apiBaseUrl());
  EXPECT_EQ(settings.analyticsChannel(), "web");
  EXPECT_EQ(settings.pushChannel(), "Publish channel");
  EXPECT_FALSE(settings.pushProduction());
  // These settings have no built-in value, so unconfigured ones must read as empty text. A new
  // setting without a default belongs in this list.
  for (const std::string& key : {settings.shareAppKey(), settings.weChatAppId(), settings.weChatAppSecret(),
                                 settings.shareRedirectUrl(), settings.analyticsAppKey(), settings.pushAppKey(),
                                 settings.partnerBaseUrl(), settings.partnerEnterpriseId(),
                                 settings.usagePageUrl(), settings.storePageUrl(), settings.storeLookupUrl(), settings.alipayPartnerId(), settings.alipaySellerId(),
                                 settings.alipayPrivateKey(), settings.weChatMchId(), settings.weChatMchKey(),
                                 settings.weChatPayBaseUrl(), settings.weChatApiBaseUrl(),
                                 settings.tenpayGatewayBaseUrl()}) {
    EXPECT_EQ(key, "");
  }
  EXPECT_EQ(settings.fileProblem(), "");
}

// The explicit path wins, then the data folder, then a path below HOME. In the second row
// LANZHI_SETTINGS is set but empty and counts as unset, so the result is /data/settings.json.
TEST_F(AppSettingsTest, SettingsFileIsFoundByEnvironment) {
  struct Case {
    std::map<std::string, std::string> env;
    std::string path;
  };
  const Case cases[] = {
      {{{"LANZHI_SETTINGS", "/etc/lz.json"}, {"LANZHI_DATA_DIR", "/data"}, {"HOME", "/home/a"}}, "/etc/lz.json"},
      {{{"LANZHI_SETTINGS", ""}, {"LANZHI_DATA_DIR", "/data"}, {"HOME", "/home/a"}}, "/data/settings.json"},
      {{{"HOME", "/home/a"}}, "/home/a/.local/share/lanzhi/settings.json"},
  };
  for (const Case& c : cases) {
    // Replaces the whole map, including the LANZHI_DATA_DIR from SetUp; otherwise the row that has
    // only HOME would still find the temporary folder.
    env = c.env;
    EXPECT_EQ(AppSettings::settingsFilePath(environment()), c.path);
  }
}

// The file sets every value checked here, and the environment then overrides three of them. An
// untouched value such as "file-share" shows that the override works name by name and does not
// discard the file.
TEST_F(AppSettingsTest, FileGivesEveryValueAndEnvironmentWinsOverIt) {
  writeSettings(R"({
    "api_base_url": "https://file.example/api/",
    "share_app_key": "file-share", "wechat_app_id": "wxfile", "wechat_app_secret": "file-secret",
    "share_redirect_url": "https://file.example/share", "analytics_app_key": "file-analytics",
    "analytics_channel": "file-channel", "push_app_key": "file-push", "push_channel": "file-push-channel",
    "push_production": true, "partner_base_url": "https://partner.example/", "partner_enterprise_id": "ab12cd",
    "usage_page_url": "https://pages.example/usage", "store_page_url": "https://store.example/app/1",
    "store_lookup_url": "https://store.example/lookup?id=1"
  })");
  env["LANZHI_STORE_PAGE_URL"] = "https://store.example/app/2";
  env["LANZHI_WECHAT_APP_ID"] = "wxenv";
  env["LANZHI_API_BASE_URL"] = "http://127.0.0.1:8080/api/";
  env["LANZHI_PUSH_APP_KEY"] = "";  // set but empty: overrides nothing

  const AppSettings s = load();
  EXPECT_EQ(s.fileProblem(), "");
  EXPECT_EQ(s.apiBaseUrl(), "http://127.0.0.1:8080/api/");
  // The CDN address follows the API address that won, here the one from the environment, and not
  // the one in the file.
  EXPECT_EQ(s.cdnUrl(), "http://127.0.0.1:8080/api/");
  EXPECT_EQ(s.shareAppKey(), "file-share");
  EXPECT_EQ(s.weChatAppId(), "wxenv");
  EXPECT_EQ(s.weChatAppSecret(), "file-secret");
  EXPECT_EQ(s.shareRedirectUrl(), "https://file.example/share");
  EXPECT_EQ(s.analyticsAppKey(), "file-analytics");
  EXPECT_EQ(s.analyticsChannel(), "file-channel");
  EXPECT_EQ(s.pushAppKey(), "file-push");
  EXPECT_EQ(s.pushChannel(), "file-push-channel");
  EXPECT_TRUE(s.pushProduction());
  EXPECT_EQ(s.partnerBaseUrl(), "https://partner.example/");
  EXPECT_EQ(s.partnerEnterpriseId(), "ab12cd");
  EXPECT_EQ(s.usagePageUrl(), "https://pages.example/usage");
  EXPECT_EQ(s.storePageUrl(), "https://store.example/app/2");
  EXPECT_EQ(s.storeLookupUrl(), "https://store.example/lookup?id=1");
}

TEST_F(AppSettingsTest, EnvironmentAloneConfiguresWithoutAFile) {
  env["LANZHI_SHARE_APP_KEY"] = "s";
  env["LANZHI_WECHAT_APP_SECRET"] = "w";
  env["LANZHI_SHARE_REDIRECT_URL"] = "https://r.example/";
  env["LANZHI_ANALYTICS_APP_KEY"] = "a";
  env["LANZHI_ANALYTICS_CHANNEL"] = "c";
  env["LANZHI_PUSH_CHANNEL"] = "p";
  env["LANZHI_PARTNER_BASE_URL"] = "https://q.example/";
  env["LANZHI_PARTNER_ENTERPRISE_ID"] = "e";
  env["LANZHI_STORE_LOOKUP_URL"] = "https://store.example/lookup?id=2";
  const AppSettings s = load();
  EXPECT_EQ(s.shareAppKey(), "s");
  EXPECT_EQ(s.weChatAppSecret(), "w");
  EXPECT_EQ(s.shareRedirectUrl(), "https://r.example/");
  EXPECT_EQ(s.analyticsAppKey(), "a");
  EXPECT_EQ(s.analyticsChannel(), "c");
  EXPECT_EQ(s.pushChannel(), "p");
  EXPECT_EQ(s.partnerBaseUrl(), "https://q.example/");
  EXPECT_EQ(s.partnerEnterpriseId(), "e");
  EXPECT_EQ(s.storeLookupUrl(), "https://store.example/lookup?id=2");
}

// Three of the eight values come from the environment and five from the file, so one load has to
// mix both sources.
TEST_F(AppSettingsTest, PaymentHelperKeysAndHostsFromFileAndEnvironment) {
  writeSettings(R"({
    "alipay_partner_id": "2088file", "alipay_seller_id": "seller@file", "alipay_private_key": "MIIfile",
    "wechat_mch_id": "mch-file", "wechat_mch_key": "key-file", "wechat_pay_base_url": "https://pay.file.example",
    "wechat_api_base_url": "https://api.file.example", "tenpay_gateway_base_url": "https://gw.file.example"
  })");
  env["LANZHI_ALIPAY_PRIVATE_KEY"] = "MIIenv";
  env["LANZHI_WECHAT_MCH_KEY"] = "key-env";
  env["LANZHI_TENPAY_GATEWAY_BASE_URL"] = "https://gw.env.example";
  const AppSettings s = load();
  EXPECT_EQ(s.alipayPartnerId(), "2088file");
  EXPECT_EQ(s.alipaySellerId(), "seller@file");
  EXPECT_EQ(s.alipayPrivateKey(), "MIIenv");
  EXPECT_EQ(s.weChatMchId(), "mch-file");
  EXPECT_EQ(s.weChatMchKey(), "key-env");
  EXPECT_EQ(s.weChatPayBaseUrl(), "https://pay.file.example");
  EXPECT_EQ(s.weChatApiBaseUrl(), "https://api.file.example");
  EXPECT_EQ(s.tenpayGatewayBaseUrl(), "https://gw.env.example");
}

TEST_F(AppSettingsTest, NumbersInTheFileAreReadAsText) {
  // 123456789012 does not fit in 32 bits, so narrowing it on the way to text would change the
  // digits. A null value reads like an absent one, and the text "1" is accepted for a flag just as
  // a JSON true is.
  writeSettings(R"({"share_app_key": 123456789012, "wechat_app_id": null, "push_production": "1"})");
  const AppSettings s = load();
  EXPECT_EQ(s.shareAppKey(), "123456789012");
  EXPECT_EQ(s.weChatAppId(), "");
  EXPECT_TRUE(s.pushProduction());
}

TEST_F(AppSettingsTest, PushProductionFlagFromEnvironment) {
  const std::pair<std::string, bool> cases[] = {{"1", true}, {"true", true}, {"yes", true},
                                                {"0", false}, {"false", false}, {"no", false}};
  // The file says true, so the rows that expect false prove that a false from the environment
  // overrides the file and is not mistaken for "not set".
  writeSettings(R"({"push_production": true})");
  for (const auto& [text, expected] : cases) {
    env["LANZHI_PUSH_PRODUCTION"] = text;
    EXPECT_EQ(load().pushProduction(), expected) << text;
  }
}

TEST_F(AppSettingsTest, DamagedFileIsIgnoredWholeAndEnvironmentStillApplies) {
  env["LANZHI_PUSH_APP_KEY"] = "env-push";
  // The four texts are an object cut off halfway, an array, an empty file and a bare JSON string.
  // The last is valid JSON, yet it gets the same message, because the top level must be an object.
  for (const std::string text : {"{\"share_app_key\": \"half", "[\"share_app_key\"]", "", "\"text\""}) {
    writeSettings(text);
    const AppSettings s = load();
    EXPECT_EQ(s.fileProblem(), "the settings file " + (dir / "settings.json").string() + " is not a JSON object")
        << text;
    EXPECT_EQ(s.shareAppKey(), "") << text;
    EXPECT_EQ(s.pushAppKey(), "env-push");
    EXPECT_EQ(s.apiBaseUrl(), AppSettings::kDefaultApiBaseUrl);
  }
}

TEST_F(AppSettingsTest, AFileOthersMayReadOrWriteIsIgnoredAndTheProblemNamesTheFileOnly) {
  env["LANZHI_PUSH_APP_KEY"] = "env-push";
  const fs::path path = dir / "settings.json";
  writeSettings(R"({"wechat_app_secret": "s3cr3t-value", "api_base_url": "https://file.example/api/"})");
  struct ModeCase {
    unsigned mode;
    bool read;
  };
  // Only the read and write bits of group and others matter. 0620 is refused for the group's write
  // bit alone, while 0611 is read because its extra bits only grant execution. The owner's bits
  // may vary, as 0400 and 0700 show.
  const ModeCase cases[] = {{0644, false}, {0640, false}, {0604, false}, {0620, false}, {0602, false},
                            {0666, false}, {0600, true},  {0400, true},  {0700, true},  {0611, true}};
  for (const auto& c : cases) {
    // The mode is printed in decimal, so a failure for 0644 appears as 420.
    SCOPED_TRACE(c.mode);
    fs::permissions(path, static_cast<fs::perms>(c.mode));
    const AppSettings s = load();
    EXPECT_EQ(s.weChatAppSecret(), c.read ? "s3cr3t-value" : "");
    EXPECT_EQ(s.apiBaseUrl(), c.read ? "https://file.example/api/" : AppSettings::kDefaultApiBaseUrl);
    EXPECT_EQ(s.pushAppKey(), "env-push") << "the environment still applies";
    if (c.read) {
      EXPECT_EQ(s.fileProblem(), "");
    } else {
      // The message must name the file and the mode 0600 so that the user can correct it, but it
      // must not quote the content, which holds a secret.
      EXPECT_NE(s.fileProblem().find(path.string()), std::string::npos) << s.fileProblem();
      EXPECT_NE(s.fileProblem().find("0600"), std::string::npos) << s.fileProblem();
      EXPECT_EQ(s.fileProblem().find("s3cr3t"), std::string::npos);
    }
  }
}

TEST_F(AppSettingsTest, ExplicitSettingsPathIsUsedAndAFolderThereIsNoCrash) {
  env["LANZHI_SETTINGS"] = (dir / "other.json").string();
  writeSettings(R"({"share_app_key": "elsewhere"})", dir / "other.json");
  // Both files exist with different values, so the result shows which path was taken; with only
  // one file a wrong choice could go unnoticed.
  writeSettings(R"({"share_app_key": "data-dir"})");
  EXPECT_EQ(load().shareAppKey(), "elsewhere");

  // Points the setting at the folder itself. Loading must still return an object, with defaults in
  // place of file values.
  env["LANZHI_SETTINGS"] = dir.string();
  const AppSettings s = load();
  EXPECT_EQ(s.shareAppKey(), "");
  EXPECT_EQ(s.apiBaseUrl(), AppSettings::kDefaultApiBaseUrl);
}

// Only a regular file of this user's own is read: a FIFO there must not hold start-up, and a
// folder, a device or another user's file is refused, each named in the problem without a value.
// A link to a good file is read like the file.
TEST_F(AppSettingsTest, OnlyARegularFileOfThisUsersOwnIsRead) {
  // Kept under a name of its own because path is wiped before each row, while the link row needs
  // an intact target.
  const fs::path good = dir / "good.json";
  writeSettings(R"({"wechat_app_secret": "s3cr3t-value"})", good);
  const fs::path path = dir / "settings.json";
  env["LANZHI_SETTINGS"] = path.string();
  struct PathCase {
    const char* name;
    std::function<bool()> make;  // false: this user cannot make the case (the row is skipped)
    std::string problem;         // what the problem says after the path; "" when the file is read
  };
  const PathCase cases[] = {
      {"FIFO", [&] { return ::mkfifo(path.c_str(), 0600) == 0; }, " is not a regular file"},
      {"folder", [&] { return fs::create_directory(path); }, " is not a regular file"},
      {"device (through a link)", [&] { fs::create_symlink("/dev/null", path); return true; }, " is not a regular file"},
      {"link to a good file", [&] { fs::create_symlink(good, path); return true; }, ""},
      {"another user's file",
       [&] {
         writeSettings(R"({"wechat_app_secret": "s3cr3t-value"})", path);
         // Only root can give a file away, so the geteuid check makes the row skip for everyone
         // else. The file is written first and changes owner afterwards; the content is good, so
         // only the owner can be the cause of the refusal.
         return ::geteuid() == 0 && ::chown(path.c_str(), 1, 1) == 0;
       },
       " belongs to another user"},
  };
  for (const PathCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what the previous row made, since mkfifo, create_directory and create_symlink cannot
    // create path while something is there. For the link rows this removes the link and leaves
    // good.json and /dev/null alone.
    fs::remove_all(path);
    if (!c.make()) {
      std::printf("[  SKIPPED ] %s: this user cannot make it\n", c.name);
      continue;
    }
    // Opening a FIFO for reading waits until a writer appears, so a plain call could hang the
    // whole test program. std::launch::async forces a separate thread; a deferred task would never
    // report a timeout.
    auto loading = std::async(std::launch::async, [this] { return load(); });
    if (loading.wait_for(std::chrono::seconds(5)) == std::future_status::timeout) {
      ADD_FAILURE() << "loading the settings blocks";
      // A writer lets the blocked open() return, so the test can end.
      const int writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
      // A non-blocking open for writing fails when no reader is waiting, so the descriptor is
      // checked before it is closed.
      if (writer >= 0) ::close(writer);
    }
    const AppSettings s = loading.get();
    if (c.problem.empty()) {
      EXPECT_EQ(s.fileProblem(), "");
      EXPECT_EQ(s.weChatAppSecret(), "s3cr3t-value");
    } else {
      // rfind with position 0 tests for a prefix: the message must start with the path and the
      // reason, and may go on with further text.
      EXPECT_EQ(s.fileProblem().rfind("the settings file " + path.string() + c.problem, 0), 0u) << s.fileProblem();
      EXPECT_EQ(s.fileProblem().find("s3cr3t"), std::string::npos);
      EXPECT_EQ(s.weChatAppSecret(), "");
    }
  }
}

// The run command starts the sample server only when no address was named, even one that
// happens to be the default.
TEST_F(AppSettingsTest, KnowsWhetherAServerAddressWasNamed) {
  EXPECT_FALSE(load().apiBaseUrlConfigured());
  env["LANZHI_API_BASE_URL"] = "";
  EXPECT_FALSE(load().apiBaseUrlConfigured()) << "an empty value names nothing";

  writeSettings(R"({"api_base_url": "https://api.lanzhi.example/api/"})");
  EXPECT_TRUE(load().apiBaseUrlConfigured()) << "the default address, named in the file";
  // The same content was accepted one step earlier, so only the changed mode can turn the answer
  // to false.
  fs::permissions(dir / "settings.json", static_cast<fs::perms>(0644));
  EXPECT_FALSE(load().apiBaseUrlConfigured()) << "a file others may read is not used";

  // Rewriting sets the mode back to 0600, so the file is readable again but names no address. The
  // true answer below must then come from the environment.
  writeSettings(R"({"share_app_key": "k"})");
  env["LANZHI_API_BASE_URL"] = "http://127.0.0.1:8080/api/";
  EXPECT_TRUE(load().apiBaseUrlConfigured());
}

// The slash is added only where it is missing, both while loading and in the setter, so "/api"
// becomes "/api/" and "/api/" stays as it is. The CDN address follows the setter too.
TEST_F(AppSettingsTest, BaseUrlAlwaysEndsWithSlash) {
  env["LANZHI_API_BASE_URL"] = "https://env.example/api";
  AppSettings s = load();
  EXPECT_EQ(s.apiBaseUrl(), "https://env.example/api/");
  s.setApiBaseUrl("http://localhost:9000/api");
  EXPECT_EQ(s.apiBaseUrl(), "http://localhost:9000/api/");
  EXPECT_EQ(s.cdnUrl(), "http://localhost:9000/api/");
  s.setApiBaseUrl("https://x.example/api/");
  EXPECT_EQ(s.apiBaseUrl(), "https://x.example/api/");
}

TEST_F(AppSettingsTest, SharedInstanceCanBeReplacedByTests) {
  AppSettings& shared = AppSettings::shared();
  // This has to be a copy and not a reference, or the assignment at the end would restore nothing.
  // The shared object outlives the test, and later tests in the same process would otherwise see
  // the address on port 1.
  const AppSettings saved = shared;
  shared.setApiBaseUrl("http://127.0.0.1:1/api/");
  EXPECT_EQ(AppSettings::shared().apiBaseUrl(), "http://127.0.0.1:1/api/");
  shared = saved;
}

}  // namespace
