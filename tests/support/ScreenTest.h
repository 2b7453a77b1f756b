#pragma once
// What screen tests share: the test environment (a data folder of the test's own, fresh
// process-wide state, the routes to the top of the app), the screen driver, a local server
// standing in for the API server, and a logged-in session.
//
//   class BalanceScreenTest : public lz::test::ScreenTest {};
//   TEST_F(BalanceScreenTest, ...) {
//     reply("GET", "getMoney", {{"done", true}, {"result", ...}});
//     auto screen = open<MyBalanceViewController>();
//     EXPECT_TRUE(driver_.isShown("￥12.50"));
//   }
#include "api/BaseAPI.h"
#include "app/records/SessionStore.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/media/JpegCodec.h"
#include "kit/net/HttpClient.h"
#include "kit/net/ImageLoader.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Button.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/ImagePickerController.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/Pasteboard.h"
#include "kit/ui/PhotoAlbum.h"
#include "kit/ui/TextField.h"
#include "screen/AppShell.h"
#include "screen/BaseNavigationController.h"
#include "screen/BaseViewController.h"
#include "screen/ProgressHUD.h"
#include "shell/ShellRoutes.h"
#include "support/ScreenDriver.h"
#include "support/TestEnvironment.h"
#include "support/TestServer.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <memory>
#include <string>

namespace lz::test {

class ScreenTest : public ::testing::Test {
 protected:
  static constexpr const char* kToken = "tk-1";

  void SetUp() override {
    // The bars' common look, as start-up sets it: its opaque image keeps content below them.
    BaseNavigationController::load();
    SessionStore::shared().setToken(kit::Json(kToken));
    server_.releaseAll();
    server_.clearRequests();
    static int testNumber = 0;
    apiPrefix_ = "/t" + std::to_string(++testNumber) + "/api/";
    kit::HttpClient::shared().setBaseUrl(server_.url(apiPrefix_));
    // The store's version lookup (the home tab asks it on every appearance) goes to the test
    // server too: "<prefix>lookup".
    BaseAPI::setStoreLookupUrl(server_.url(apiPrefix_ + "lookup?id=1"));
  }

  void TearDown() override {
    AppShell::reset();
    server_.releaseAll();
  }

  // Turns the main loop until every exchange is over and its callbacks (and what they
  // started) have run.
  void settle() {
    driver_.settleExchanges();
  }
  // The same while `held` exchanges wait for their held replies (TestServer::Reply::held):
  // those have reached the server, and every other exchange is over and its callbacks ran.
  void settleAllBut(std::size_t held) {
    auto& client = kit::HttpClient::shared();
    auto onlyHeldLeft = [&] {
      return server_.heldCount() >= held && client.runningCount() <= held && client.waitingCount() == 0;
    };
    for (int round = 0; round < 20; ++round) {
      kit::RunLoop::main().runUntil(onlyHeldLeft, 5);
      driver_.pump();
      if (onlyHeldLeft() && kit::RunLoop::main().pendingTaskCount() == 0) return;
    }
  }
  // Lets the held replies go and settles: they arrive after everything else.
  void releaseHeldAndSettle() {
    server_.releaseHeld();
    settle();
  }

  // Shows `screen` pushed above a plain root screen, lets its loads finish, and answers it.
  template <class Screen>
  std::shared_ptr<Screen> open(std::shared_ptr<Screen> screen) {
    navigation_ = std::make_shared<kit::NavigationController>(std::make_shared<BaseViewController>());
    driver_.show(navigation_);
    navigation_->pushViewController(screen, false);
    driver_.pump();
    settle();
    return screen;
  }
  template <class Screen>
  std::shared_ptr<Screen> open() {
    return open(std::make_shared<Screen>());
  }

  // Scripts a JSON reply on an API path ("changeGrade" for "<base>changeGrade").
  void reply(const std::string& method, const std::string& path, const kit::Json& body) {
    server_.replyJson(method, apiPrefix_ + path, body);
  }
  void reply(const std::string& method, const std::string& path, TestServer::Reply answer) {
    server_.reply(method, apiPrefix_ + path, std::move(answer));
  }
  std::vector<TestServer::Request> requestsTo(const std::string& path) const {
    return server_.requestsTo(apiPrefix_ + path);
  }
  std::string apiUrl(const std::string& path = "") const { return server_.url(apiPrefix_ + path); }

  // One server for every test of the program: stopping a server waits for the connections
  // the shared client keeps alive. Each test has its own path prefix, so no script of an
  // earlier test answers a later one.
  static TestServer& sharedServer() {
    static TestServer server;
    return server;
  }

  // What the progress overlay says while `act`'s request waits for its reply; the reply
  // then goes out and its callbacks run.
  std::optional<std::string> progressWhile(const std::function<void()>& act) {
    server_.hold();
    act();
    auto text = driver_.progressText();
    server_.releaseAll();
    settle();
    return text;
  }

  // Another request's reply hides the shared overlay: what lets a second tap reach a screen
  // while its first request still runs, so a test of an in-flight guard really reaches it.
  void hideProgressAsAnotherReplyWould() {
    ProgressHUD::sharedInstance().dismiss();
    driver_.pump();
  }

  // Scripts a JSON reply on an API path that waits until the test lets it go (releaseHeld()).
  void replyHeld(const std::string& method, const std::string& path, const kit::Json& body) {
    reply(method, path, TestServer::Reply{200, "application/json", body.dump()}.heldIf(true));
  }

  // A second tap while the first one's request waits for its reply (scripted with replyHeld):
  // `tap` sends one request to `path`; another reply hides the shared progress overlay
  // meanwhile, as it may; then `tapAgain` (`tap` again when none is given) sends nothing more.
  // The reply still waits afterwards: releaseHeldAndSettle() lets it go.
  void tapTwiceWhileTheReplyIsHeld(const std::string& path, const std::function<void()>& tap,
                                   const std::function<void()>& tapAgain = nullptr) {
    const std::size_t before = requestsTo(path).size();
    tap();
    settleAllBut(1);
    ASSERT_EQ(requestsTo(path).size(), before + 1) << "the first tap sends";
    hideProgressAsAnotherReplyWould();
    (tapAgain ? tapAgain : tap)();
    settleAllBut(1);
    EXPECT_EQ(requestsTo(path).size(), before + 1) << "a second tap while the reply waits sends nothing";
  }

  // Pairs in key order (the order of a form's pairs is no concern of the server's).
  static TestServer::Pairs sorted(TestServer::Pairs pairs) {
    std::sort(pairs.begin(), pairs.end());
    return pairs;
  }

  // The top alert's title and message, or ("-", "-") when none shows.
  std::pair<std::string, std::string> shownAlert() const {
    auto alert = driver_.alert();
    if (!alert) return {"-", "-"};
    return {alert->title().value_or(""), alert->message().value_or("")};
  }

  // The text of the newest message view, or "" when none shows.
  std::string lastMessage() const {
    auto all = driver_.messages();
    return all.empty() ? "" : all.back();
  }

  // A picture as a person picks it: a small photo and its edited square.
  static kit::ImagePtr photo(std::uint8_t shade = 90) { return kit::Image::filled(64, 48, shade, 120, 200); }
  static kit::ImagePtr edited(std::uint8_t shade = 160) { return kit::Image::filled(40, 40, shade, 60, 30); }

  static std::string jpegOf(const kit::ImagePtr& image) {
    auto bytes = kit::JpegCodec::encode(*image, 0.8);
    return std::string(bytes.begin(), bytes.end());
  }

  TestEnvironment environment_;
  ::test::ScreenDriver driver_;
  TestServer& server_ = sharedServer();
  std::string apiPrefix_;
  std::shared_ptr<kit::NavigationController> navigation_;
};

}  // namespace lz::test
