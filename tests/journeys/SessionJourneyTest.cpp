// Logging in and out: the password checked by the server, the session it hands out kept by
// the app, the first-order screen for an agent whose first order is unpaid, and a logout that
// forgets the session without asking the server anything.
#include "JourneyTest.h"
#include "account/InformationViewController.h"
#include "account/LoginViewController.h"
#include "goods/FirstGoodsViewController.h"
#include "shell/LoadingViewController.h"
#include "support/WidgetDriver.h"

namespace lz::test {
namespace {

// The journeys compare three things after each step: the screen shown, the session the app stores
// and the account on the server. The account is copied before the login, so its token is known in
// advance and can be matched with what the app keeps. The two journeys differ in the first order,
// which decides between the tab bar and the first-order goods.
class SessionJourneyTest : public JourneyTest {
 protected:
  // Works only for the main agent, whose phone number it expects on the page. The page is scrolled
  // to its end to bring the logout button into reach. The closing alert is left open for the
  // caller to read.
  void logOutThroughThePersonalPage() {
    openProfileRow("个人信息");
    auto page = driver_.topScreenAs<InformationViewController>();
    ASSERT_TRUE(page);
    EXPECT_TRUE(driver_.isShown("电    话：13800000002")) << "the profile the server holds";
    ::test::WidgetDriver widgets(driver_);
    ASSERT_TRUE(widgets.scrollToEnd(page->scrollView()));
    ASSERT_TRUE(driver_.tap("退出登录"));
    driver_.pump();
  }
};

TEST_F(SessionJourneyTest, AnAgentLogsInWithTheServersSessionAndLogsOut) {
  const SampleAgent lina = agent(SampleSeed::kMainAgent);
  startApp();
  // The login by mobile does not check where it leads, so it can also be used for an attempt that
  // must fail.
  logIn(lina.mobile, "abc999");
  EXPECT_EQ(lastMessage(), "手机号或密码错误");
  auto login = driver_.topScreenAs<LoginViewController>();
  ASSERT_TRUE(login) << "a wrong password stays on the login screen";
  EXPECT_EQ(sessionToken(), "");

  // The field is emptied first so that it holds only the password typed next, not the rejected one
  // as well.
  login->passwrodTextField()->setText("");
  driver_.type(login->passwrodTextField(), "abc123");
  ASSERT_TRUE(driver_.tap(driver_.find<kit::Button>("登录")));
  settle();
  ASSERT_TRUE(std::dynamic_pointer_cast<TabbarController>(driver_.rootScreen())) << "an active agent goes to the tabs";
  EXPECT_EQ(sessionToken(), lina.token) << "the session is the one the server handed out";
  EXPECT_EQ(SessionStore::text(SessionStore::shared().userId()), std::to_string(lina.id));
  EXPECT_EQ(SessionStore::text(SessionStore::shared().levelName()), "省级代理");
  EXPECT_EQ(SessionStore::text(SessionStore::shared().parentName()), "王建国");
  EXPECT_FALSE(AppDelegate::sessionNeedsWelcome());

  logOutThroughThePersonalPage();
  // Counted after the personal page has loaded, so its own requests are already included. The
  // second count follows a settle, so a request set off by closing the alert or by the welcome
  // screen would show up as a difference.
  const std::size_t asked = sample().http().requestCount();
  EXPECT_EQ(alertMessage(), "您已退出登录");
  tapAlertButton("OK");
  auto welcome = std::dynamic_pointer_cast<kit::NavigationController>(driver_.rootScreen());
  ASSERT_TRUE(welcome);
  EXPECT_TRUE(std::dynamic_pointer_cast<LoadingViewController>(welcome->topViewController()));
  EXPECT_EQ(sessionToken(), "");
  EXPECT_TRUE(AppDelegate::sessionNeedsWelcome());
  settle();
  EXPECT_EQ(sample().http().requestCount(), asked) << "logging out asks the server nothing";
  EXPECT_EQ(agent(SampleSeed::kMainAgent).token, lina.token) << "the server keeps the account as it was";
}

TEST_F(SessionJourneyTest, AnAgentWhoseFirstOrderIsUnpaidLandsOnTheFirstOrder) {
  const SampleAgent liu = agent(SampleSeed::kNewAgent);
  startApp();
  // Logs in by mobile because the variant that takes an id insists on the tab bar, which this
  // agent does not reach yet.
  logIn(liu.mobile);
  EXPECT_TRUE(driver_.topScreenAs<FirstGoodsViewController>());
  // Three screens mean that the first order was pushed on top of the login and did not replace the
  // root, as the tab bar does for an active agent.
  EXPECT_EQ(driver_.navigationStack().size(), 3u) << "welcome, login and the first order";
  EXPECT_EQ(sessionToken(), liu.token);
  EXPECT_TRUE(AppDelegate::sessionNeedsWelcome()) << "the next start shows the welcome screen again";
  EXPECT_FALSE(agent(SampleSeed::kNewAgent).firstOrderPaid);
}

}  // namespace
}  // namespace lz::test
