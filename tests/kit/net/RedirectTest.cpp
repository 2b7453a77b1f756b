// Redirects through the real client against an https server answering for two names (both
// resolved to 127.0.0.1): a form may follow a 307 or 308 only to the host it was sent to.
#include "kit/foundation/RunLoop.h"
#include "kit/net/HttpClient.h"
#include "kit/net/SynchronousRequest.h"
#include "kit/net/TransportRules.h"
#include "support/TestServer.h"

#include <gtest/gtest.h>

namespace {

using kit::HttpClient;
using kit::HttpMethod;
using kit::HttpRequest;
using kit::HttpResponse;
using lz::test::TestServer;

// What run() hands back: finished stays false if neither callback came, and response is then a
// default one that says nothing about the server.
struct RedirectOutcome {
  bool finished = false;
  HttpResponse response;
};

class RedirectTest : public ::testing::Test {
 protected:
  // The target answers both POST and GET, so a followed redirect succeeds whichever method it
  // arrives with, and the tests read the method from the recorded request.
  void SetUp() override {
    client.setResolveOverrides(server.resolveEntries());
    client.setTrustedCertificates(server.certificatePem());
    server.replyJson("POST", "/api/moved", {{"done", true}});
    server.replyJson("GET", "/api/moved", {{"done", true}});
  }
  void TearDown() override { client.cancelAll(); }

  // Registers an empty reply whose only purpose is its Location header; a later call for the same
  // method and path sets the reply for the next case.
  void redirect(const std::string& method, const std::string& path, int status, const std::string& location) {
    server.reply(method, path, TestServer::Reply{status, "text/plain", "", 0, {{"Location", location}}});
  }

  // Starts the request and turns the main run loop until a callback has fired, since the client
  // delivers on that loop. The same lambda serves as both callbacks: a refused redirect ends as a
  // failure, and its response is wanted as much as that of a success.
  RedirectOutcome run(const std::shared_ptr<HttpRequest>& request) {
    RedirectOutcome outcome;
    auto record = [&outcome](HttpRequest& done) {
      outcome.finished = true;
      outcome.response = done.response();
    };
    request->start(client, record, record);
    EXPECT_TRUE(kit::RunLoop::main().runUntil([&] { return outcome.finished; }, 10));
    return outcome;
  }

  std::shared_ptr<HttpRequest> loginForm() const {
    return std::make_shared<HttpRequest>(server.url("api.test", "/api/login"), HttpMethod::Post,
                                         kit::HttpArguments{{"mobile", "13800000000"}, {"password", "secret"}});
  }

  // Declared before the client so that it is destroyed after it: members go in reverse order, and
  // the client's connections end while the server still exists.
  TestServer server{std::vector<std::string>{"api.test", "other.test"}};
  HttpClient client{kit::RunLoop::main()};
};

TEST_F(RedirectTest, AFormFollowsA307Or308ToItsOwnHostOnly) {
  struct Case {
    int status;
    std::string host;
    bool followed;
  };
  // Host names compare without regard to letter case: "API.TEST" is still the form's own host and
  // is followed, while "OTHER.test" is a different one however it is written.
  const Case cases[] = {
      {307, "other.test", false}, {308, "other.test", false}, {307, "OTHER.test", false},
      {307, "api.test", true},    {308, "API.TEST", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.status) + " to " + c.host);
    // The server lives through the whole loop, so without this the counts below would include
    // requests of earlier cases.
    server.clearRequests();
    // Both names lead to the same server and port, so the host name alone decides, and a form that
    // did leave would be seen in requestsTo().
    redirect("POST", "/api/login", c.status, server.url(c.host, "/api/moved"));
    RedirectOutcome outcome = run(loginForm());
    const auto moved = server.requestsTo("/api/moved");
    if (c.followed) {
      EXPECT_TRUE(outcome.response.succeeded());
      ASSERT_EQ(moved.size(), 1u);
      EXPECT_EQ(moved[0].method, "POST");
      EXPECT_EQ(moved[0].formValue("password"), "secret");
    } else {
      EXPECT_TRUE(moved.empty()) << "the form never reaches the other host";
      // A redirect that is not followed becomes the final reply: the caller sees the 307 or 308
      // itself as a status failure, not a transport error.
      EXPECT_EQ(outcome.response.failure, HttpResponse::Failure::Status);
      EXPECT_EQ(outcome.response.status, c.status);
    }
  }
}

TEST_F(RedirectTest, RedirectsThatSendNoBodyMayLeaveTheHost) {
  // 301, 302 and 303 turn a form into a GET without its body; a GET has none to begin with.
  for (int status : {301, 302, 303}) {
    SCOPED_TRACE(status);
    server.clearRequests();
    redirect("POST", "/api/login", status, server.url("other.test", "/api/moved"));
    EXPECT_TRUE(run(loginForm()).response.succeeded());
    const auto moved = server.requestsTo("/api/moved");
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0].method, "GET");
    EXPECT_TRUE(moved[0].body.empty());
    // Both names resolve to one address, so only the Host header shows that the client really went
    // to the other name.
    EXPECT_EQ(moved[0].header("Host"), "other.test:" + std::to_string(server.port()));
  }
  server.clearRequests();
  // A 307 keeps the method, but this request is a GET without a body, so nothing of the user's
  // would be carried to the other host.
  redirect("GET", "/api/picture", 307, server.url("other.test", "/api/moved"));
  EXPECT_TRUE(run(std::make_shared<HttpRequest>(server.url("/api/picture"))).response.succeeded());
  EXPECT_EQ(server.requestsTo("/api/moved").size(), 1u);
}

TEST_F(RedirectTest, NoRedirectLeavesHttpsOrGoesOnForever) {
  redirect("GET", "/api/plain", 302, "http://127.0.0.1:" + std::to_string(server.port()) + "/api/moved");
  // The step from https to http is refused even for a GET, and the 302 is handed over as the
  // answer.
  RedirectOutcome outcome = run(std::make_shared<HttpRequest>(server.url("/api/plain")));
  EXPECT_EQ(outcome.response.status, 302);
  EXPECT_TRUE(server.requestsTo("/api/moved").empty());

  redirect("GET", "/api/loop", 302, server.url("/api/loop"));
  outcome = run(std::make_shared<HttpRequest>(server.url("/api/loop")));
  EXPECT_EQ(outcome.response.status, 302);
  // The first request is counted besides the redirects followed; the redirect after the last
  // allowed one is not followed, so its 302 is the final status.
  EXPECT_EQ(server.requestsTo("/api/loop").size(), 1u + kit::TransportRules::kMaxRedirects);
}

TEST_F(RedirectTest, PlainHttpOnLoopbackFollowsTheSameRules) {
  TestServer plain;
  plain.replyJson("POST", "/api/moved", {{"done", true}});
  const std::string localhost = "http://localhost:" + std::to_string(plain.port());
  // "localhost" and the host in plain.url() reach the same machine but are different names, and
  // the rule goes by the name: the first target is refused, the second followed.
  for (const auto& [target, followed] : {std::pair{localhost + "/api/moved", false},
                                         std::pair{plain.url("/api/moved"), true}}) {
    SCOPED_TRACE(target);
    plain.clearRequests();
    plain.reply("POST", "/api/login", TestServer::Reply{307, "text/plain", "", 0, {{"Location", target}}});
    auto form = std::make_shared<HttpRequest>(plain.url("/api/login"), HttpMethod::Post,
                                              kit::HttpArguments{{"code", "123456"}});
    EXPECT_EQ(run(form).response.succeeded(), followed);
    EXPECT_EQ(plain.requestsTo("/api/moved").size(), followed ? 1u : 0u);
  }
  client.cancelAll();  // no kept-alive connection holds the server as it stops
}

TEST_F(RedirectTest, TheBlockingRequestFollowsTheSameRules) {
  // It has no trust hook: the rule itself is what it shares with the client.
  using kit::TransportRules;
  const std::string from = "https://api.test/api/login";
  // The last argument says whether the redirected request would carry a body. With one, a 307 to
  // another host is refused; without one, the same redirect is allowed. Another port on the same
  // host is no obstacle, and a 200 is no redirect even with a location given.
  EXPECT_FALSE(TransportRules::redirectFor(307, from, "https://other.test/api/x", true));
  EXPECT_TRUE(TransportRules::redirectFor(307, from, "https://other.test/api/x", false));
  EXPECT_TRUE(TransportRules::redirectFor(307, from, "https://api.test:8443/api/x", true));
  EXPECT_FALSE(TransportRules::redirectFor(200, from, "https://api.test/api/x", false));

  TestServer plain;
  plain.replyJson("POST", "/api/moved", {{"done", true}});
  plain.reply("POST", "/api/away",
              TestServer::Reply{307, "text/plain", "", 0,
                                {{"Location", "http://localhost:" + std::to_string(plain.port()) + "/api/moved"}}});
  // A Location without a host is resolved against the address of the request, so it stays on the
  // same host and the form may follow.
  plain.reply("POST", "/api/here", TestServer::Reply{308, "text/plain", "", 0, {{"Location", "/api/moved"}}});
  auto away = kit::SynchronousRequest::send(plain.url("/api/away"), "POST", {}, "code=123456", 5);
  ASSERT_TRUE(away);
  // The refused redirect is still a reply, so the optional holds a value, with the 307 as its
  // status.
  EXPECT_EQ(away->status, 307);
  EXPECT_TRUE(plain.requestsTo("/api/moved").empty());
  auto here = kit::SynchronousRequest::send(plain.url("/api/here"), "POST", {}, "code=123456", 5);
  ASSERT_TRUE(here);
  EXPECT_EQ(here->status, 200);
  ASSERT_EQ(plain.requestsTo("/api/moved").size(), 1u);
  // A 308 repeats the POST with its body unchanged.
  EXPECT_EQ(plain.requestsTo("/api/moved")[0].body, "code=123456");
}

}  // namespace
