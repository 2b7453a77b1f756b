#pragma once
// What the request-layer tests share: a local server standing in for the API server and the
// store lookup, a session of its own in a temporary user-defaults file, and a way to run one
// request to its callback.
#include "api/BaseAPI.h"
#include "app/records/SessionStore.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/net/HttpClient.h"
#include "support/TestServer.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

namespace lz::test {

class ApiTest : public ::testing::Test {
 protected:
  // A token with characters that a query must carry escaped.
  static constexpr const char* kToken = "tk+1/=&x";

  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("lz-api-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_);
    kit::UserDefaults::useFile((folder_ / "defaults.json").string());
    SessionStore::shared().setToken(kit::Json(kToken));
    savedBaseUrl_ = kit::HttpClient::shared().baseUrl();
    kit::HttpClient::shared().setBaseUrl(server_.url("/api/"));
    client_.setBaseUrl(server_.url("/api/"));
    savedLookupUrl_ = BaseAPI::storeLookupUrl();
    BaseAPI::setStoreLookupUrl(server_.url("/store/lookup?id=123"));
  }

  void TearDown() override {
    client_.cancelAll();
    kit::HttpClient::shared().setBaseUrl(savedBaseUrl_);
    BaseAPI::setStoreLookupUrl(savedLookupUrl_);
    std::filesystem::remove_all(folder_);
  }

  struct Outcome {
    bool succeeded = false;
    bool failed = false;
  };

  // Starts the request and turns the main loop until one of its callbacks has run.
  Outcome run(const std::shared_ptr<BaseAPI>& api) {
    Outcome outcome;
    api->start(
        client_, [&](kit::HttpRequest&) { outcome.succeeded = true; }, [&](kit::HttpRequest&) { outcome.failed = true; });
    bool over = kit::RunLoop::main().runUntil([&] { return outcome.succeeded || outcome.failed; }, 10);
    EXPECT_TRUE(over) << "no callback ran";
    return outcome;
  }

  // Scripts `body` as the JSON reply on the API path and runs the request to its callback.
  template <class Api>
  std::shared_ptr<Api> answered(std::shared_ptr<Api> api, const std::string& method, const std::string& path,
                                const kit::Json& body) {
    server_.replyJson(method, "/api/" + path, body);
    EXPECT_TRUE(run(api).succeeded);
    return api;
  }

  TestServer server_;
  // A client of the test's own, closed before the server stops, so that no kept-alive
  // connection holds the server up. Full URLs take the shared client's base URL.
  kit::HttpClient client_{kit::RunLoop::main()};
  std::filesystem::path folder_;
  std::string savedBaseUrl_;
  std::string savedLookupUrl_;
};

}  // namespace lz::test
