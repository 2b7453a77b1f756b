#include "shell/SessionStart.h"

#include "AppTestEnvironment.h"
#include "account/LoginViewController.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/ui/NavigationController.h"
#include "shell/AppDelegate.h"
#include "shell/LoadingViewController.h"
#include "shell/TabbarController.h"
#include "support/HeldFileRead.h"
#include "support/ScreenDriver.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace lz {
namespace {

// The start while the data folder's drive holds the read of the stored session: the loop turns
// and the clock moves by hand, never waiting for the read (the screen driver's pump would).
class SessionStartTest : public ::testing::Test {
 protected:
  static constexpr const char* kLoggedIn = R"({"token": "a1b2c3", "isPrepay": "1", "userId": "12"})";

  void SetUp() override { std::ofstream(environment_.defaultsPath(), std::ios::trunc) << kLoggedIn; }

  // The app started as main starts it: the stored session not read yet, its read held.
  std::shared_ptr<AppDelegate> launchWhileTheReadIsHeld(test::HeldFileReads& reads) {
    kit::UserDefaults::useFile(environment_.defaultsPath(), kit::UserDefaults::Read::OffTheLoop);
    EXPECT_TRUE(reads.waitForHeld(1));
    auto delegate = std::make_shared<AppDelegate>();
    delegate->applicationDidFinishLaunchingWithOptions(kit::Application::sharedApplication(), kit::Json::object());
    turn();
    return delegate;
  }

  static void turn() {
    for (int i = 0; i < 5; ++i) kit::RunLoop::main().runOnce(0);
  }
  static void waitForTheRead() {
    ASSERT_TRUE(kit::RunLoop::main().runUntil([] { return kit::UserDefaults::standard().isRead(); }, 30));
    turn();
  }

  static std::shared_ptr<LoadingViewController> welcome(const AppDelegate& delegate) {
    auto stack = std::dynamic_pointer_cast<kit::NavigationController>(delegate.window()->rootViewController());
    return stack ? std::dynamic_pointer_cast<LoadingViewController>(stack->topViewController()) : nullptr;
  }
  static bool onTabBar(const AppDelegate& delegate) {
    return std::dynamic_pointer_cast<TabbarController>(delegate.window()->rootViewController()) != nullptr;
  }
  static std::string status(LoadingViewController& screen) {
    return screen.statusLabel()->isHidden() ? "" : screen.statusLabel()->text();
  }
  std::string stored() const {
    std::ifstream in(environment_.defaultsPath());
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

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
    kit::RunLoop::main().advance(SessionStart::kPatience - 0.01);
    EXPECT_TRUE(screen->loginBtn()->isHidden());
    kit::RunLoop::main().advance(0.01);
    EXPECT_EQ(status(*screen), SessionStart::kGivenUpWord);
    ASSERT_FALSE(screen->loginBtn()->isHidden());

    auto& defaults = kit::UserDefaults::standard();
    defaults.setObject("userId", kit::Json("99"));
    if (wentOn) screen->loginBtnDidClick();
    turn();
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
    ASSERT_TRUE(kit::RunLoop::main().runUntil([] { return kit::DriveCalls::shared().isIdle(); }, 30));
    EXPECT_EQ(kit::UserDefaults(environment_.defaultsPath()).objectForKey("userId"), kit::Json("99"));
    std::ofstream(environment_.defaultsPath(), std::ios::trunc) << kLoggedIn;
  }
}

}  // namespace
}  // namespace lz
