/*
 * Starts the app while a file read is held back and checks what the window shows before the read
 * answers, when it answers, and when it comes too late. The base fixture does this for the stored
 * session, one derived fixture adds a login or registration made in the meantime, and another
 * holds the settings file instead. A test holds the read, launches, moves the clock by hand,
 * releases the read and then waits for it. Defaults, settings, HTTP client and application are
 * shared by the whole program, so fixtures and loop rounds put them and the files back.
 */
#include "shell/SessionStart.h"

#include "AppTestEnvironment.h"
#include "account/InformationViewController.h"
#include "account/LoginViewController.h"
#include "account/RegisterSubmission.h"
#include "app/AppSettings.h"
#include "app/records/SessionStore.h"
#include "goods/FirstGoodsViewController.h"
#include "kit/net/HttpClient.h"
#include "sdk/WeChatClient.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/ui/NavigationController.h"
#include "shell/AppDelegate.h"
#include "shell/LoadingViewController.h"
#include "shell/TabbarController.h"
#include "support/EnvironmentVariable.h"
#include "support/HeldFileRead.h"
#include "support/ScreenDriver.h"
#include "support/TestServer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace lz {
namespace {

// The start while the data folder's drive holds the read of the stored session: the loop turns
// and the clock moves by hand, never waiting for the read (the screen driver's pump would).
class SessionStartTest : public ::testing::Test {
 protected:
  // A token together with isPrepay "1" is what leads to the tab bar in these tests.
  static constexpr const char* kLoggedIn = R"({"token": "a1b2c3", "isPrepay": "1", "userId": "12"})";

  // The file has to be there before launch, because the read begins as soon as useFile names it.
  void SetUp() override { std::ofstream(environment_.defaultsPath(), std::ios::trunc) << kLoggedIn; }

  // The app started as main starts it: the stored session not read yet, its read held.
  std::shared_ptr<AppDelegate> launchWhileTheReadIsHeld(test::HeldFileReads& reads) {
    kit::UserDefaults::useFile(environment_.defaultsPath(), kit::UserDefaults::Read::OffTheLoop);
    // Launching before the read is really held could let it finish first, and the test would then
    // see an ordinary start. It is an EXPECT because gtest's ASSERT cannot be used in a function
    // that returns a value.
    EXPECT_TRUE(reads.waitForHeld(1));
    auto delegate = std::make_shared<AppDelegate>();
    delegate->applicationDidFinishLaunchingWithOptions(kit::Application::sharedApplication(), kit::Json::object());
    turn();
    return delegate;
  }

  static void turn() {
    // Several passes, because work run in one pass may queue more for the next.
    for (int i = 0; i < 5; ++i) kit::RunLoop::main().runOnce(0);
  }
  static void waitForTheRead() {
    // Call this after release(), otherwise it runs into the limit of 30. The ASSERT leaves only
    // this helper, so the calling test goes on after a failure.
    ASSERT_TRUE(kit::RunLoop::main().runUntil([] { return kit::UserDefaults::standard().isRead(); }, 30));
    turn();
  }

  // Null when the root is no navigation stack, as with the tab bar, and also when another screen
  // lies on top of the welcome screen.
  static std::shared_ptr<LoadingViewController> welcome(const AppDelegate& delegate) {
    auto stack = std::dynamic_pointer_cast<kit::NavigationController>(delegate.window()->rootViewController());
    return stack ? std::dynamic_pointer_cast<LoadingViewController>(stack->topViewController()) : nullptr;
  }
  static bool onTabBar(const AppDelegate& delegate) {
    return std::dynamic_pointer_cast<TabbarController>(delegate.window()->rootViewController()) != nullptr;
  }
  // A hidden label counts as no word, whatever text it still carries.
  static std::string status(LoadingViewController& screen) {
    return screen.statusLabel()->isHidden() ? "" : screen.statusLabel()->text();
  }
  // Reads the bytes straight from the disk, past UserDefaults, so that memory and file can be
  // compared. A file that cannot be opened gives an empty string.
  std::string stored() const {
    std::ifstream in(environment_.defaultsPath());
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

  // Declared before the driver, so it is built first and destroyed last. Derived fixtures may use
  // its folder in their own member initialisers.
  testing::AppTestEnvironment environment_;
  ::test::ScreenDriver driver_;
};

TEST_F(SessionStartTest, TheWindowComesAtOnceAndShowsTheSessionsScreenOnceTheReadIsIn) {
  test::HeldFileReads reads("defaults.json");
  auto delegate = launchWhileTheReadIsHeld(reads);
  ASSERT_TRUE(delegate->window()->isVisible());
  auto screen = welcome(*delegate);
  ASSERT_TRUE(screen) << "the welcome screen's picture";
  EXPECT_TRUE(screen->loginBtn()->isHidden()) << "no way on before the session is known";
  EXPECT_EQ(status(*screen), "") << "a read that comes at once shows no word";
  kit::RunLoop::main().advance(SessionStart::kWaitingWordDelay);
  EXPECT_EQ(status(*screen), SessionStart::kWaitingWord);
  EXPECT_EQ(reads.readsOnTheMainThread(), 0u);

  reads.release();
  waitForTheRead();
  EXPECT_TRUE(onTabBar(*delegate)) << "the stored session is logged in";
  // Moves past the moment of giving up after the read is in, to show that the time limit no longer
  // does anything.
  kit::RunLoop::main().advance(SessionStart::kPatience);
  EXPECT_TRUE(onTabBar(*delegate)) << "nothing is given up once the read is in";
}

// Given up, the welcome screen offers its ways on. What the person does then is never written
// over the stored session, and a read that comes late takes a person still on the welcome
// screen to the session's screen, and leaves one who went on where they are.
TEST_F(SessionStartTest, AReadNotInWithinThePatienceIsGivenUpWithoutLosingTheStoredSession) {
  for (const bool wentOn : {false, true}) {
    SCOPED_TRACE(wentOn ? "went on to the login" : "stayed on the welcome screen");
    test::HeldFileReads reads("defaults.json");
    auto delegate = launchWhileTheReadIsHeld(reads);
    auto screen = welcome(*delegate);
    ASSERT_TRUE(screen);
    // Stops just short of the limit and then adds the missing 0.01, so the two checks enclose the
    // exact moment of giving up.
    kit::RunLoop::main().advance(SessionStart::kPatience - 0.01);
    EXPECT_TRUE(screen->loginBtn()->isHidden());
    kit::RunLoop::main().advance(0.01);
    EXPECT_EQ(status(*screen), SessionStart::kGivenUpWord);
    ASSERT_FALSE(screen->loginBtn()->isHidden());

    auto& defaults = kit::UserDefaults::standard();
    // Changes a key that the file holds as "12". Later the value set here has to win, while the
    // token, which nobody set, has to come from the file.
    defaults.setObject("userId", kit::Json("99"));
    if (wentOn) screen->loginBtnDidClick();
    turn();
    // Both ways of writing are tried while the read is still out. Memory now holds little more
    // than the new userId, so a write here would cost the stored token.
    defaults.writeBeforeTheEnd();
    defaults.synchronize();
    EXPECT_EQ(stored(), kLoggedIn) << "nothing is written over a session not read";

    reads.release();
    waitForTheRead();
    if (wentOn) {
      auto stack = std::dynamic_pointer_cast<kit::NavigationController>(delegate->window()->rootViewController());
      ASSERT_TRUE(stack);
      EXPECT_TRUE(std::dynamic_pointer_cast<LoginViewController>(stack->topViewController()));
    } else {
      EXPECT_TRUE(onTabBar(*delegate)) << "the stored session is logged in";
    }
    EXPECT_EQ(defaults.objectForKey("token"), kit::Json("a1b2c3")) << "the stored session, what was set over it";
    EXPECT_EQ(defaults.objectForKey("userId"), kit::Json("99"));
    // Memory is right before the file is. Once the drive calls are idle, a second UserDefaults on
    // the same path shows what really reached the disk.
    ASSERT_TRUE(kit::RunLoop::main().runUntil([] { return kit::DriveCalls::shared().isIdle(); }, 30));
    EXPECT_EQ(kit::UserDefaults(environment_.defaultsPath()).objectForKey("userId"), kit::Json("99"));
    // The merged session with userId "99" is on the disk now; the next round compares against the
    // original text.
    std::ofstream(environment_.defaultsPath(), std::ios::trunc) << kLoggedIn;
  }
}

// A person logs in while the data folder holds the read of another person's stored session:
// once the read comes, memory and disk hold the new person's session alone, and nobody is moved.
class SessionStartLoginTest : public SessionStartTest {
 protected:
  // Every value differs from the one of the person who logs in.
  static constexpr const char* kStoredPerson = R"({"token": "stored-token", "isPrepay": "1", "userId": "12",
      "mobile": "13900000012", "phone": "13900000012", "headImgurl": "http://127.0.0.1:1/head-12.png",
      "userName": "stored name", "bankcardNum": "3", "money": "880.00", "unDoneMoney": "12.50", "level": "1",
      "levelName": "stored level", "allNum": "9", "doneNum": "4", "childAllNum": "7", "childDoneNum": "2",
      "uuId": "u-12", "audit": 1, "notFirstRun": true})";

  // One server for the program: the shared client keeps its connections alive.
  static test::TestServer& server() {
    static test::TestServer shared;
    return shared;
  }

  // Replaces the base SetUp and does not call it, since the file must hold the other person. The
  // counter gives each test its own path, /session-login1/api/ and then /session-login2/api/, so
  // replies and request counts of one test do not mix with another's.
  void SetUp() override {
    std::ofstream(environment_.defaultsPath(), std::ios::trunc) << kStoredPerson;
    static int testNumber = 0;
    apiPrefix_ = "/session-login" + std::to_string(++testNumber) + "/api/";
    environment_.useSettings({{"LANZHI_API_BASE_URL", server().url(apiPrefix_)}});
  }
  // The client and the application outlast the test, so requests still running and the delegate
  // are taken away here.
  void TearDown() override {
    kit::HttpClient::shared().cancelAll();
    kit::Application::sharedApplication().setDelegate(nullptr);
  }

  // Only pay_prepay varies: with 1 the login leads to the tab bar, with 0 to the first order's
  // screen.
  static kit::Json loginReply(int payPrepay) {
    return {{"done", true},
            {"result",
             {{"token", "new-token"}, {"id", 77}, {"first_order", 1}, {"wechat_name", "new wechat"}, {"level", 3},
              {"wechat_id", "wx77"}, {"now_address", "new address"}, {"service_qq", 10077}, {"prepay", "1.00"},
              {"stock_level", 2}, {"stock_name", "new stock"}, {"cid_name", "new name"}, {"mobile", "13800000077"},
              {"cid", "330177"}, {"parent_name", "new parent"}, {"level_name", "new level"},
              {"pay_prepay", payPrepay}, {"uuid", "u-77"}, {"audit_status", 2}}}};
  }

  // From the welcome screen that gave up, through the login screen, as a person does.
  void logInThroughTheLoginScreen(LoadingViewController& welcome, int payPrepay) {
    // The reply is in place before anything is tapped, so the request cannot arrive ahead of it.
    server().replyJson("POST", apiPrefix_ + "login", loginReply(payPrepay));
    welcome.loginBtnDidClick();
    turn();
    auto stack = welcome.navigationController();
    ASSERT_TRUE(stack);
    auto login = std::dynamic_pointer_cast<LoginViewController>(stack->topViewController());
    ASSERT_TRUE(login);
    login->phoneTextField()->setText("13800000077");
    login->passwrodTextField()->setText("secret");
    login->loginButton()->sendActionsForControlEvents(kit::ControlEvent::TouchUpInside);
    ASSERT_TRUE(server().waitForRequestsTo(apiPrefix_ + "login", 1));
    // The request reaching the server does not mean the answer has been handled. The new token in
    // the store does.
    ASSERT_TRUE(kit::RunLoop::main().runUntil([] { return SessionStore::shared().token() == kit::Json("new-token"); }, 30));
    turn();
  }

  // The keys of the stored person that still hold that person's value.
  static std::vector<std::string> storedPersonsValuesIn(const kit::Json& session) {
    std::vector<std::string> left;
    const kit::Json stored = kit::parseJson(kStoredPerson);
    for (const auto& [key, value] : stored.items()) {
      // A key counts only when it is present with the old value: a userId of "12" is listed, a
      // token that is now "new-token" is not. notFirstRun is left out because it belongs to the
      // device and has to stay.
      if (key != "notFirstRun" && session.contains(key) && session[key] == value) left.push_back(key);
    }
    return left;
  }

  std::string apiPrefix_;
};

TEST_F(SessionStartLoginTest, ALoginBeforeTheStoredSessionIsReadReplacesItWhole) {
  enum class Then { OnTabBar, OnFirstOrder, LoggedOut };
  struct Case {
    const char* name;
    int payPrepay;
    Then then;
  };
  const Case cases[] = {
      {"a paid first order: the tab bar", 1, Then::OnTabBar},
      {"an unpaid first order: its screen over the welcome stack", 0, Then::OnFirstOrder},
      {"logged out again before the read", 1, Then::LoggedOut},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::HeldFileReads reads("defaults.json");
    auto delegate = launchWhileTheReadIsHeld(reads);
    // The launch helper calls the delegate directly and does not register it; this does, before
    // the login and logout screens run.
    kit::Application::sharedApplication().setDelegate(delegate);
    auto screen = welcome(*delegate);
    ASSERT_TRUE(screen);
    kit::RunLoop::main().advance(SessionStart::kPatience);
    ASSERT_FALSE(screen->loginBtn()->isHidden());
    logInThroughTheLoginScreen(*screen, c.payPrepay);
    if (c.then == Then::LoggedOut) {
      ASSERT_TRUE(onTabBar(*delegate));
      std::make_shared<InformationViewController>()->logoutAction();
      turn();
    }
    // Taken when the login or logout is complete and before the read is released, so that any
    // change of root afterwards can only come from the late read.
    const auto rootBefore = delegate->window()->rootViewController();

    reads.release();
    waitForTheRead();
    EXPECT_EQ(delegate->window()->rootViewController(), rootBefore) << "nobody is moved by the late read";
    switch (c.then) {
      case Then::OnTabBar:
        EXPECT_TRUE(onTabBar(*delegate));
        break;
      // The same root alone would not prove much here, since the screen could have been popped
      // from the stack, so the top is checked too.
      case Then::OnFirstOrder: {
        auto stack = std::dynamic_pointer_cast<kit::NavigationController>(rootBefore);
        ASSERT_TRUE(stack);
        EXPECT_TRUE(std::dynamic_pointer_cast<FirstGoodsViewController>(stack->topViewController()));
        break;
      }
      case Then::LoggedOut:
        EXPECT_TRUE(welcome(*delegate));
        break;
    }
    auto& defaults = kit::UserDefaults::standard();
    const kit::Json inMemory = defaults.dictionaryRepresentation();
    // Compared with an empty list, not just counted, so a failure prints the keys that were left.
    EXPECT_EQ(storedPersonsValuesIn(inMemory), std::vector<std::string>{}) << inMemory.dump();
    EXPECT_EQ(defaults.objectForKey("notFirstRun"), kit::Json(true)) << "the device's own key stays";
    if (c.then == Then::LoggedOut) {
      EXPECT_EQ(inMemory, kit::Json({{"notFirstRun", true}}));
    } else {
      EXPECT_EQ(defaults.objectForKey("token"), kit::Json("new-token"));
      EXPECT_EQ(defaults.objectForKey("mobile"), std::nullopt) << "the login does not write it";
    }
    ASSERT_TRUE(kit::RunLoop::main().runUntil([] { return kit::DriveCalls::shared().isIdle(); }, 30));
    // Compared as parsed JSON, so key order and spacing in the file do not matter.
    EXPECT_EQ(kit::parseJson(stored()), inMemory) << "the disk holds what memory holds";

    // The next round launches again in the same process, so window, delegate, requests and file
    // all go back to where SetUp had them.
    delegate->window()->setRootViewController(nullptr);
    kit::Application::sharedApplication().setDelegate(nullptr);
    kit::HttpClient::shared().cancelAll();
    std::ofstream(environment_.defaultsPath(), std::ios::trunc) << kStoredPerson;
  }
}

// A registration stores the new person's record as a login does, without userId, uuId or audit:
// none of the stored person's may be left beside it.
TEST_F(SessionStartLoginTest, ARegistrationBeforeTheStoredSessionIsReadReplacesItWhole) {
  test::HeldFileReads reads("defaults.json");
  kit::UserDefaults::useFile(environment_.defaultsPath(), kit::UserDefaults::Read::OffTheLoop);
  ASSERT_TRUE(reads.waitForHeld(1));
  // Stored while the read is held, with no window or delegate: the replacing must work from the
  // session store alone, not through a screen.
  RegisterSubmission::storeSession({{"token", "registered-token"}, {"mobile", "13800000088"}, {"level", 4},
                                    {"isPrepay", 0}, {"level_name", "new level"}});
  reads.release();
  waitForTheRead();
  auto& defaults = kit::UserDefaults::standard();
  const kit::Json inMemory = defaults.dictionaryRepresentation();
  EXPECT_EQ(storedPersonsValuesIn(inMemory), std::vector<std::string>{}) << inMemory.dump();
  EXPECT_EQ(defaults.objectForKey("token"), kit::Json("registered-token"));
  // The record names none of these three, so no new value covers them. They are gone only if the
  // stored person's whole session was dropped.
  for (const char* key : {"userId", "uuId", "audit"}) EXPECT_EQ(defaults.objectForKey(key), std::nullopt) << key;
  EXPECT_EQ(defaults.objectForKey("notFirstRun"), kit::Json(true));
  ASSERT_TRUE(kit::RunLoop::main().runUntil([] { return kit::DriveCalls::shared().isIdle(); }, 30));
  EXPECT_EQ(kit::parseJson(stored()), inMemory) << "the disk holds what memory holds";
}

// The start while the settings file's drive holds its read: the window comes at once, and
// nothing takes the settings (the server address above all) before they are settled.
class SessionStartSettingsTest : public SessionStartTest {
 protected:
  static constexpr const char* kFileAddress = "http://127.0.0.1:18099/api/";
  static constexpr const char* kFileWeChatId = "wx-of-the-settings-file";
  // A marker put into the client before launch: as long as it is still there, nothing has applied
  // the settings.
  static constexpr const char* kBefore = "http://127.0.0.1:1/before/";

  void SetUp() override {
    SessionStartTest::SetUp();
    kit::UserDefaults::useFile(environment_.defaultsPath());  // the stored session is in at once
    std::ofstream(settingsPath_) << R"({"api_base_url": ")" << kFileAddress << R"(", "wechat_app_id": ")"
                                 << kFileWeChatId << R"("})";
    std::filesystem::permissions(settingsPath_, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    kit::HttpClient::shared().setBaseUrl(kBefore);
  }
  // gtest calls this even when an ASSERT ended the test early, with the settings possibly still
  // open.
  void TearDown() override { AppSettings::settleWithoutTheFile(); }

  // The app started as main starts it: the settings file's read given first, and held.
  std::shared_ptr<AppDelegate> launchWhileTheSettingsAreHeld(test::HeldFileReads& reads) {
    AppSettings::readFileOffTheLoop();
    EXPECT_TRUE(reads.waitForHeld(1));
    auto delegate = std::make_shared<AppDelegate>();
    delegate->applicationDidFinishLaunchingWithOptions(kit::Application::sharedApplication(), kit::Json::object());
    turn();
    return delegate;
  }

  // The window is there, with nothing on it that sends a request, and nothing took the settings.
  static void expectTheWaitingWindow(const AppDelegate& delegate) {
    ASSERT_TRUE(delegate.window()->isVisible());
    auto screen = welcome(delegate);
    // The session is already read and would lead to the tab bar, so the welcome screen here shows
    // that the start is waiting for the settings.
    ASSERT_TRUE(screen) << "the welcome screen's picture, though the stored session is logged in";
    EXPECT_TRUE(screen->loginBtn()->isHidden());
    EXPECT_FALSE(AppSettings::isSettled());
    EXPECT_EQ(kit::HttpClient::shared().baseUrl(), kBefore);
    EXPECT_EQ(sdk::WeChatClient::shared().appId(), "");
    EXPECT_TRUE(kit::HttpClient::shared().isIdle()) << "nothing sent";
  }

  // The order matters: the path needs the base fixture's folder, and the variable below needs the
  // path.
  const std::string settingsPath_ = (environment_.folder() / "settings.json").string();
  test::EnvironmentVariable settingsFile_{"LANZHI_SETTINGS", settingsPath_};
  // The settings file names this value and the next one too. The environment is given neither, so
  // what the tests find can be traced to the file.
  test::EnvironmentVariable address_{"LANZHI_API_BASE_URL", std::nullopt};
  test::EnvironmentVariable weChatId_{"LANZHI_WECHAT_APP_ID", std::nullopt};
};

TEST_F(SessionStartSettingsTest, TheWindowComesAtOnceAndTheFilesValuesApplyWhenItAnswers) {
  test::HeldFileReads reads("settings.json");
  auto delegate = launchWhileTheSettingsAreHeld(reads);
  expectTheWaitingWindow(*delegate);
  auto screen = welcome(*delegate);
  ASSERT_TRUE(screen);
  kit::RunLoop::main().advance(SessionStart::kWaitingWordDelay);
  EXPECT_EQ(status(*screen), SessionStart::kWaitingWord);
  EXPECT_EQ(reads.readsOnTheMainThread(), 0u);

  reads.release();
  // Waits for the settled flag and then turns the loop, so that whatever follows from settling has
  // run before the client is looked at.
  ASSERT_TRUE(kit::RunLoop::main().runUntil([] { return AppSettings::isSettled(); }, 30));
  turn();
  EXPECT_EQ(AppSettings::shared().apiBaseUrl(), kFileAddress);
  EXPECT_EQ(kit::HttpClient::shared().baseUrl(), kFileAddress);
  EXPECT_EQ(sdk::WeChatClient::shared().appId(), kFileWeChatId);
  EXPECT_TRUE(onTabBar(*delegate)) << "the stored session is logged in";
}

// The start goes on without the file at the welcome screen's patience: the defaults and the
// environment stand for the run, and a file that answers later changes nothing.
TEST_F(SessionStartSettingsTest, AFileNotInWithinThePatienceIsIgnoredForTheRun) {
  test::HeldFileReads reads("settings.json");
  auto delegate = launchWhileTheSettingsAreHeld(reads);
  // Read while the file is held, so it cannot contain the file's address. Asking for it settles
  // nothing, as the waiting window check below confirms.
  const std::string environmentsAddress = AppSettings::shared().apiBaseUrl();
  kit::RunLoop::main().advance(SessionStart::kPatience - 0.01);
  expectTheWaitingWindow(*delegate);
  kit::RunLoop::main().advance(0.01);
  EXPECT_TRUE(AppSettings::isSettled());
  EXPECT_EQ(kit::HttpClient::shared().baseUrl(), environmentsAddress);
  EXPECT_TRUE(onTabBar(*delegate)) << "the stored session is logged in";

  ::testing::internal::CaptureStderr();
  // The stderr capture is already on, so a message written as soon as the read answers is caught.
  reads.release();
  // The settings have been settled since the limit, so that flag cannot tell when the late answer
  // is in. Idle drive calls can.
  ASSERT_TRUE(kit::RunLoop::main().runUntil([] { return kit::DriveCalls::shared().isIdle(); }, 30));
  turn();
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(AppSettings::shared().apiBaseUrl(), environmentsAddress);
  EXPECT_EQ(kit::HttpClient::shared().baseUrl(), environmentsAddress);
  EXPECT_EQ(sdk::WeChatClient::shared().appId(), AppSettings::shared().weChatAppId());
  EXPECT_NE(said.find(settingsPath_), std::string::npos) << said;
  EXPECT_NE(said.find("ignored"), std::string::npos) << said;
  // 18099 is the port in the file's address, so even a partly printed address would be found.
  EXPECT_EQ(said.find("18099"), std::string::npos) << "no value is said";
  EXPECT_EQ(said.find(kFileWeChatId), std::string::npos) << "no value is said";
}

}  // namespace
}  // namespace lz
