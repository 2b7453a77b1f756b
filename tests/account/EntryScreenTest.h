#pragma once
// What the tests of the entry screens (login, registration, password recovery) share: the
// test environment (a data folder and session of their own, fresh process-wide state), a
// local server standing in for the API server, the screen driver on a manual clock, and an
// application delegate whose window is the driver's, so that screens replacing the window's
// root are seen doing it.
#include "api/BaseAPI.h"
#include "app/records/SessionStore.h"
#include "kit/foundation/Json.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/net/HttpClient.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TextField.h"
#include "kit/ui/Window.h"
#include "screen/AppShell.h"
#include "sdk/PushClient.h"
#include "shell/AppDelegate.h"
#include "shell/LoadingViewController.h"
#include "shell/ShellRoutes.h"
#include "support/ScreenDriver.h"
#include "support/TestEnvironment.h"
#include "support/TestServer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace lz::test {

class EntryScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.releaseAll();
    server_.clearRequests();
    static int testNumber = 0;
    apiPrefix_ = "/entry" + std::to_string(++testNumber) + "/api/";
    kit::HttpClient::shared().setBaseUrl(server_.url(apiPrefix_));
    // The home tab shown after a login asks the store's version lookup: the test server.
    BaseAPI::setStoreLookupUrl(server_.url(apiPrefix_ + "lookup?id=1"));
    delegate_ = std::make_shared<AppDelegate>();
    delegate_->setWindow(std::static_pointer_cast<kit::Window>(driver_.window().shared_from_this()));
    kit::Application::sharedApplication().setDelegate(delegate_);
  }

  void TearDown() override {
    AppShell::reset();
    server_.releaseAll();
    kit::HttpClient::shared().cancelAll();
    kit::Application::sharedApplication().setDelegate(nullptr);
    delegate_->setWindow(nullptr);
  }

  // One server for the whole test program, so that the shared client's kept-alive connections
  // do not hold a stopping server up after each test. Each test has a path prefix of its own, so
  // no earlier script answers it. It stops when the program ends, before the leak check, so that
  // no thread of its own is still running then.
  static TestServer& sharedServer() {
    static TestServer server;
    return server;
  }

  // The welcome screen in its plain navigation stack, as start-up shows it.
  void showWelcome() {
    driver_.show(std::make_shared<kit::NavigationController>(std::make_shared<LoadingViewController>()));
  }

  // The welcome stack with `screen` pushed on it.
  template <class Screen>
  std::shared_ptr<Screen> showOnWelcome(std::shared_ptr<Screen> screen) {
    showWelcome();
    driver_.shownNavigationController()->pushViewController(screen, true);
    driver_.pump();
    return screen;
  }

  // Waits until `count` requests in all reached the server and every reply was handled.
  void waitForReplies(std::size_t count = 1) {
    ASSERT_TRUE(server_.waitForRequests(count)) << "the server got " << server_.requestCount() << " requests";
    ASSERT_TRUE(kit::RunLoop::main().runUntil([] { return kit::HttpClient::shared().isIdle(); }, 30));
    driver_.pump();
  }

  // Scripts the JSON reply to a POST on an API path ("login" for "<base>login").
  void replyJson(const std::string& path, const kit::Json& body, int status = 200) {
    server_.replyJson("POST", apiPrefix_ + path, body, status);
  }
  std::vector<TestServer::Request> requestsTo(const std::string& path) const {
    return server_.requestsTo(apiPrefix_ + path);
  }

  void type(const std::string& placeholder, const std::string& text) {
    ASSERT_TRUE(driver_.type(placeholder, text)) << "no field " << placeholder;
  }

  // Empties the field, then types `text` into it.
  void fill(const std::shared_ptr<kit::TextField>& field, const std::string& text) {
    ASSERT_NE(field, nullptr);
    field->setText("");
    if (!text.empty()) {
      ASSERT_TRUE(driver_.type(field, text));
    }
  }

  std::shared_ptr<kit::Button> button(const std::string& title) const { return driver_.find<kit::Button>(title); }

  std::optional<std::string> alertMessage() const {
    auto alert = driver_.alert();
    return alert ? alert->message() : std::nullopt;
  }

  std::optional<std::string> lastMessage() const {
    auto messages = driver_.messages();
    if (messages.empty()) return std::nullopt;
    return messages.back();
  }

  TestEnvironment environment_;
  ::test::ScreenDriver driver_;
  TestServer& server_ = sharedServer();
  std::string apiPrefix_;
  std::shared_ptr<AppDelegate> delegate_;
};

}  // namespace lz::test
