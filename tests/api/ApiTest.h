#pragma once
// What the request-layer tests share: the test environment (a data folder and session of
// their own, fresh process-wide state), a local server standing in for the API server and the
// store lookup, and a way to run one request to its callback.
#include "api/BaseAPI.h"
#include "app/records/SessionStore.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/net/HttpClient.h"
#include "support/TestEnvironment.h"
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
    SessionStore::shared().setToken(kit::Json(kToken));
    kit::HttpClient::shared().setBaseUrl(server_.url("/api/"));
    client_.setBaseUrl(server_.url("/api/"));
    BaseAPI::setStoreLookupUrl(server_.url("/store/lookup?id=123"));
  }

  void TearDown() override { client_.cancelAll(); }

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

  // On the real clock: the requests run as they would in the app, with no screen driving time.
  TestEnvironment environment_{TestEnvironment::Time::Real};
  TestServer server_;
  // A client of the test's own, closed before the server stops, so that no kept-alive
  // connection holds the server up. Full URLs take the shared client's base URL.
  kit::HttpClient client_{kit::RunLoop::main()};
};

}  // namespace lz::test
