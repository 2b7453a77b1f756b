#pragma once
// What the journeys share: the whole app on the sample server, driven as a person uses it.
// The real client talks to the sample server over loopback and the real screens answer; the
// test environment gives the journey a data folder and session of its own; the app's clock is
// the manual one and the server's clock stands at the same day, mid-January 2026.
//
// Screens are reached as a person reaches them: through the home tiles, the profile tab's
// rows and order shortcuts, and the buttons of the screens on the way. The outside services
// show their sheets as in the program (answered with answerServiceSheet), and a confirmed
// payment reaches the sample server's stand-in provider.
//
//   class WalletJourneyTest : public lz::test::JourneyTest {};
//   TEST_F(WalletJourneyTest, ...) {
//     logIn(SampleSeed::kMainAgent);
//     openProfileRow("我的余额");
//     auto balance = driver_.topScreenAs<MyBalanceViewController>();
//     EXPECT_EQ(agent(SampleSeed::kMainAgent).balance, ...);
//   }
#include "api/BaseAPI.h"
#include "app/records/SessionStore.h"
#include "content/HomeViewController.h"
#include "content/MineHeadView.h"
#include "content/MineViewController.h"
#include "kit/foundation/Clock.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/net/HttpClient.h"
#include "kit/net/ImageLoader.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Button.h"
#include "kit/ui/Application.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TabBarController.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"
#include "kit/ui/TextField.h"
#include "kit/ui/Window.h"
#include "payment/AlipayBridge.h"
#include "payment/WeChatPayBridge.h"
#include "screen/AppShell.h"
#include "screen/BaseNavigationController.h"
#include "sdk/AlipayClient.h"
#include "sdk/PaymentService.h"
#include "sdk/PushClient.h"
#include "sdk/WeChatClient.h"
#include "shell/AppDelegate.h"
#include "shell/ShellRoutes.h"
#include "shell/TabbarController.h"
#include "support/ProfileMenu.h"
#include "support/ScreenDriver.h"
#include "support/ServiceSheets.h"
#include "support/TestEnvironment.h"
#include "support/sample/SampleServer.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace lz::test {

class JourneyTest : public ::testing::Test {
 protected:
  // 2026-01-15 12:00:00 UTC: the same day for the phone and the server in either zone.
  static constexpr double kJourneyDay = 1768478400;
  static constexpr std::size_t kHomeTab = 0;
  static constexpr std::size_t kCartTab = 1;
  static constexpr std::size_t kRechargeTab = 2;
  static constexpr std::size_t kProfileTab = 3;

  void SetUp() override {
    kit::Clock::setManualTime(kJourneyDay);
    sample().reset(kJourneyDay);
    kit::HttpClient::shared().setBaseUrl(sample().baseUrl());
    // The home tab asks the store for its version on every appearance: the sample answers.
    BaseAPI::setStoreLookupUrl(sample().storeLookupUrl());
    BaseNavigationController::load();
    delegate_ = std::make_shared<AppDelegate>();
    delegate_->setWindow(std::static_pointer_cast<kit::Window>(driver_.window().shared_from_this()));
    kit::Application::sharedApplication().setDelegate(delegate_);
    useServiceSheets();
    sdk::PaymentService::shared().setAddress(sample().paymentServiceUrl());
  }

  void TearDown() override {
    AppShell::reset();
    driver_.show(nullptr);
    kit::HttpClient::shared().cancelAll();
    kit::Application::sharedApplication().setDelegate(nullptr);
    delegate_->setWindow(nullptr);
  }

  // One sample server for the whole program, each journey planting its data afresh. It stops
  // when the program ends, before the leak check, so that no thread of its own is still running
  // then; the shared client, made before it, still exists to let go of its connections.
  static SampleServer& sample() {
    static SampleServer server;
    return server;
  }

  // Turns the main loop until every exchange is over and what its callbacks started has run.
  void settle() {
    driver_.settleExchanges();
  }

  // The app as it starts for a session without a token: the welcome screen.
  void startApp() {
    AppShell::showWelcome();
    settle();
  }

  // From the welcome screen through the login screen, as the account's owner does.
  void logIn(const std::string& mobile, const std::string& password = "abc123") {
    ASSERT_TRUE(driver_.tap("登录")) << "no welcome screen";
    driver_.pump();
    ASSERT_TRUE(driver_.type("请输入手机", mobile));
    ASSERT_TRUE(driver_.type("请输入密码", password));
    ASSERT_TRUE(driver_.tap(driver_.find<kit::Button>("登录"))) << "the button, not the title";
    settle();
  }
  void logIn(long long agentId) {
    startApp();
    logIn(agent(agentId).mobile);
    ASSERT_TRUE(std::dynamic_pointer_cast<TabbarController>(driver_.rootScreen())) << "not in the tab bar";
  }

  // The first screen of tab `index`, reached as the back buttons and a tap on the tab lead,
  // with its loads finished.
  template <class Screen>
  std::shared_ptr<Screen> showTabRoot(std::size_t index) {
    auto tabs = driver_.shownTabBarController();
    EXPECT_TRUE(tabs) << "not in the tab bar";
    if (!tabs) return nullptr;
    if (tabs->selectedIndex() != static_cast<long>(index)) {
      backToTabRoot();  // screens pushed on a tab hide the tab bar
      EXPECT_TRUE(driver_.selectTab(static_cast<long>(index)));
    }
    backToTabRoot();
    return driver_.topScreenAs<Screen>();
  }

  // Taps the home tile with this caption and lets what it opens load.
  void openHomeTile(const std::string& caption) {
    ASSERT_TRUE(showTabRoot<HomeViewController>(kHomeTab)) << "no home tab";
    ASSERT_TRUE(driver_.tap(caption)) << "no tile " << caption;
    settle();
  }

  // Scrolls the profile tab's menu to the row with this title, taps it and lets what it opens
  // load.
  void openProfileRow(const std::string& title) {
    auto profile = showTabRoot<MineViewController>(kProfileTab);
    ASSERT_TRUE(profile) << "no profile tab";
    ASSERT_TRUE(tapProfileMenuRow(driver_, *profile, title)) << "no row " << title;
    settle();
  }

  // Taps one of the order shortcuts of the profile tab's head (`&MineHeadView::waitBtn`, ...).
  void openOrderShortcut(const std::shared_ptr<kit::Button>& (MineHeadView::*shortcut)()) {
    auto profile = showTabRoot<MineViewController>(kProfileTab);
    ASSERT_TRUE(profile) << "no profile tab";
    ASSERT_TRUE(driver_.tap(((*profile->headView()).*shortcut)()));
    settle();
  }

  // Back to the first screen of the shown tab, as its back buttons would lead.
  void backToTabRoot() {
    if (auto navigation = driver_.shownNavigationController()) navigation->popToRootViewControllerAnimated(false);
    settle();
  }

  // What the server holds, copied out under its lock.
  SampleAgent agent(long long id) {
    return sample().inspect([id](SampleState& state) { return *state.agent(id); });
  }
  SampleOrder order(long long id) {
    return sample().inspect([id](SampleState& state) { return *state.order(id); });
  }
  // The agent's balance log, oldest first.
  std::vector<SampleBalanceEntry> entriesOf(long long agentId) {
    return sample().inspect([agentId](SampleState& state) {
      std::vector<SampleBalanceEntry> found;
      for (const auto& entry : state.balanceEntries) {
        if (entry.agentId == agentId) found.push_back(entry);
      }
      return found;
    });
  }

  bool tapAlertButton(const std::string& title) {
    const bool pressed = driver_.pressAlertButton(title);
    driver_.pump();
    return pressed;
  }
  std::string alertMessage() const {
    auto alert = driver_.alert();
    return alert ? alert->message().value_or("") : "-";
  }
  std::string lastMessage() const {
    auto all = driver_.messages();
    return all.empty() ? "" : all.back();
  }
  std::string sessionToken() const { return SessionStore::text(SessionStore::shared().token()); }

  TestEnvironment environment_;
  ::test::ScreenDriver driver_;
  std::shared_ptr<AppDelegate> delegate_;
};

}  // namespace lz::test
