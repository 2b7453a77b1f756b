// What the desktop program does with the URLs the app hands out: web pages go to the browser
// launcher (and nothing else ever does); the phone's own apps get a notice saying what a
// phone would do; only web pages "can be opened".
#include "screen/DesktopURLOpener.h"

#include "kit/ui/AlertView.h"
#include "kit/ui/Application.h"
#include "kit/ui/NavigationController.h"
#include "screen/BaseViewController.h"
#include "screen/Links.h"
#include "support/ScreenDriver.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace lz {
namespace {

using Outcome = kit::BrowserLauncher::Outcome;

class DesktopURLOpenerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    driver_.show(std::make_shared<kit::NavigationController>(std::make_shared<BaseViewController>()));
    // The starting point is a launcher that would succeed, so an empty launched_ later means that
    // nothing was sent to it, not that a launch failed.
    install(Outcome::Started, true);
  }

  // Replaces the application's opener with one whose launcher only notes the URL and returns the
  // given outcome, so no real browser starts. The two arguments are independent: outcome is what a
  // launch reports, browserPresent what the presence check answers. Earlier launches are
  // forgotten.
  void install(Outcome outcome, bool browserPresent) {
    launched_.clear();
    kit::Application::sharedApplication().setURLOpener(std::make_shared<DesktopURLOpener>(
        [this, outcome](const std::string& url) {
          launched_.push_back(url);
          return outcome;
        },
        [browserPresent] { return browserPresent; }));
  }

  // The alert's title and message, then closes it; ("-", "-") when none shows.
  std::pair<std::string, std::string> takeNotice() {
    auto alert = driver_.alert();
    // A missing title is read as an empty string below, so "no alert" needs a mark of its own. The
    // QQ chat case depends on this: it expects an empty title with a real message.
    if (!alert) return {"-", "-"};
    std::pair<std::string, std::string> shown{alert->title().value_or(""), alert->message().value_or("")};
    // EXPECT and not ASSERT, because googletest's fatal checks cannot be used in a function that
    // returns a value.
    EXPECT_EQ(alert->buttonTitles(), std::vector<std::string>{"OK"});
    // Closes the alert so that the next URL in a loop is judged by its own notice.
    driver_.pressAlertButton("OK");
    return shown;
  }

  test::ScreenDriver driver_;
  std::vector<std::string> launched_;
};

TEST_F(DesktopURLOpenerTest, AnotherAppsURLShowsWhatAPhoneWouldDoAndOpensNothing) {
  struct Case {
    std::string url;
    std::string title;
    std::string message;
  };
  // Numbers appear in the notice as a person writes them, although Links escapes them in the URL:
  // the QQ number 800&x=1 travels as 800%26x%3D1 and is shown decoded. Telephone URLs count with
  // or without the slashes. A scheme without a text of its own is named in the title, as in
  // "sms:", and a string without a scheme gets a general title.
  const Case cases[] = {
      {Links::telephone("021-6000 1234"), "拨打 021-6000 1234", "这台电脑不能打电话，请用手机拨打这个号码。"},
      {"tel:10086", "拨打 10086", "这台电脑不能打电话，请用手机拨打这个号码。"},
      {"telprompt://4008008000", "拨打 4008008000", "这台电脑不能打电话，请用手机拨打这个号码。"},
      {Links::qqChat("800&x=1"), "打开 QQ 与 800&x=1 会话", "这台电脑上不能打开 QQ，请在 QQ 里添加这个号码。"},
      {"weixin://", "打开微信", "这台电脑上不能打开微信，请在手机上打开。"},
      {"itms-apps://itunes.apple.com/cn/app/id123", "打开应用商店的本应用页面",
       "这台电脑上没有应用商店，请在手机的应用商店里更新。"},
      {"sms:10086", "打开 sms: 链接", "这台电脑上没有能打开这个链接的应用。"},
      {"no scheme", "打开这个链接", "这台电脑上没有能打开这个链接的应用。"},
  };
  auto& application = kit::Application::sharedApplication();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_FALSE(application.canOpenURL(c.url));
    // False even though a notice appears: the result tells whether something was opened, not
    // whether the user was told.
    EXPECT_FALSE(application.openURL(c.url));
    driver_.pump();
    EXPECT_EQ(takeNotice(), std::make_pair(c.title, c.message));
  }
  EXPECT_TRUE(launched_.empty()) << "the browser launcher never gets another app's URL";
  // The driver's record is separate from launched_, so it holds all eight URLs while the launcher
  // has none.
  EXPECT_EQ(driver_.openedURLs().size(), std::size(cases)) << "every URL is still recorded";
}

TEST_F(DesktopURLOpenerTest, AWebPageOpensInTheBrowserOrSaysWhyNot) {
  auto& application = kit::Application::sharedApplication();
  EXPECT_TRUE(application.canOpenURL("https://example.com/app"));
  EXPECT_TRUE(application.openURL("https://example.com/app"));
  driver_.pump();
  // A page that opened needs no words, so no alert may be up.
  EXPECT_EQ(takeNotice(), std::make_pair(std::string("-"), std::string("-")));
  EXPECT_EQ(launched_, std::vector<std::string>{"https://example.com/app"});

  struct Case {
    Outcome outcome;
    std::string message;
  };
  const Case cases[] = {
      {Outcome::NoBrowserCommand, "这台电脑上没有 xdg-open，无法用浏览器打开：http://example.com/x"},
      {Outcome::NotAWebAddress, "这个网址无法打开：http://example.com/x"},
      {Outcome::Failed, "浏览器没有打开：http://example.com/x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    // The browser is reported present in all three cases, so even the missing xdg-open message
    // must come from the launcher's outcome and not from the presence check.
    install(c.outcome, true);
    EXPECT_FALSE(application.openURL("http://example.com/x"));
    driver_.pump();
    EXPECT_EQ(takeNotice(), std::make_pair(std::string("打开网页"), c.message));
  }
}

// With no browser present even a well-formed web address is refused by canOpenURL. openQQChat then
// shows its own untitled alert instead of handing the URL over, so the opener's QQ notice does not
// appear.
TEST_F(DesktopURLOpenerTest, WithoutXdgOpenNothingCanBeOpenedSoQQChatTakesItsOwnWay) {
  install(Outcome::NoBrowserCommand, false);
  auto& application = kit::Application::sharedApplication();
  EXPECT_FALSE(application.canOpenURL("https://example.com/"));
  EXPECT_FALSE(application.canOpenURL("https://exa mple.com/"));
  Links::openQQChat("12345");
  driver_.pump();
  EXPECT_EQ(takeNotice(), std::make_pair(std::string(), std::string("跳转失败，请加手动加QQ：12345")));
  // Empty because openURL was not reached; asking canOpenURL leaves no record.
  EXPECT_TRUE(driver_.openedURLs().empty());
}

}  // namespace
}  // namespace lz
