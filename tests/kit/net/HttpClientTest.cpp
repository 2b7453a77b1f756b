#include "kit/foundation/Clock.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Text.h"
#include "kit/foundation/WorkOwner.h"
#include "kit/net/CurlLibrary.h"
#include "kit/net/HttpClient.h"
#include "kit/net/TransportRules.h"
#include "support/LargeAllocations.h"
#include "support/TestServer.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using kit::HttpArguments;
using kit::HttpClient;
using kit::HttpMethod;
using kit::HttpRequest;
using kit::HttpResponse;
using lz::test::TestServer;

// The figures the client keeps to, stated here rather than read from its constants, so that a
// changed constant fails the tests that show what it bounds.
constexpr int kRequestsAtOnce = 4;
constexpr std::size_t kPicturesPerServer = 6;  // as browsers keep
constexpr std::size_t kPictureTransfersInAll = 256;
constexpr std::size_t kConnectionsInAll = 260;  // the requests' four and the pictures' 256

struct Outcome {
  bool finished = false;
  bool succeeded = false;
  HttpResponse response;
};

class HttpClientTest : public ::testing::Test {
 protected:
  void SetUp() override { client.setBaseUrl(server.url("/api/")); }
  void TearDown() override {
    client.cancelAll();
    server.releaseAll();
  }

  std::shared_ptr<Outcome> start(const std::shared_ptr<HttpRequest>& request) {
    auto outcome = std::make_shared<Outcome>();
    auto record = [outcome](bool ok) {
      return [outcome, ok](HttpRequest& done) {
        outcome->finished = true;
        outcome->succeeded = ok;
        outcome->response = done.response();
      };
    };
    request->start(client, record(true), record(false));
    return outcome;
  }

  Outcome run(const std::shared_ptr<HttpRequest>& request, double timeout = 30) {
    auto outcome = start(request);
    EXPECT_TRUE(loop().runUntil([&] { return outcome->finished; }, timeout));
    return *outcome;
  }

  static kit::RunLoop& loop() { return kit::RunLoop::main(); }

  // Turns the loop until `done`, or until the client's bodies have received no byte for
  // `stallSeconds`: a transfer that stalls fails here, however long a sound one takes.
  bool runWhileBodiesCome(const std::function<bool()>& done, double stallSeconds) {
    std::size_t received = client.receivedBodyBytes();
    double movedAt = kit::Clock::monotonic();
    while (!done()) {
      if (client.receivedBodyBytes() != received) {
        received = client.receivedBodyBytes();
        movedAt = kit::Clock::monotonic();
      } else if (kit::Clock::monotonic() - movedAt > stallSeconds) {
        return done();
      }
      loop().runOnce(0.01);
    }
    return true;
  }

  // A picture transfer (a path on the fixture's server, or a whole URL), owned by `owner`
  // when one is given.
  static std::shared_ptr<HttpRequest> picture(const std::string& url, const kit::WorkOwner* owner = nullptr) {
    auto request = std::make_shared<HttpRequest>(url);
    request->setLane(kit::HttpLane::Pictures);
    if (owner != nullptr) request->setOwner(owner->token());
    return request;
  }

  TestServer server;
  HttpClient client{kit::RunLoop::main()};
};

TEST_F(HttpClientTest, GetAddsArgumentsToTheQueryAfterQuestionMarkOrAmpersand) {
  struct Case {
    std::string path;
    std::optional<HttpArguments> arguments;
    std::string expectedTarget;
  };
  const std::vector<Case> cases = {
      {"orderInfo?token=t1", HttpArguments{{"order_id", "42"}}, "/api/orderInfo?token=t1&order_id=42"},
      {"articles", HttpArguments{{"page", "1"}, {"q", "a b&c=d/中"}}, "/api/articles?page=1&q=a%20b%26c%3Dd%2F%E4%B8%AD"},
      {"plain?token=t2", std::nullopt, "/api/plain?token=t2"},
      {"empty", HttpArguments{}, "/api/empty"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    server.clearRequests();
    auto request = std::make_shared<HttpRequest>(c.path, HttpMethod::Get, c.arguments);
    run(request);
    auto seen = server.lastRequest();
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->method, "GET");
    EXPECT_EQ(seen->target, c.expectedTarget);
  }
}

TEST_F(HttpClientTest, EncodedArgumentsReachTheServerUnchanged) {
  auto request = std::make_shared<HttpRequest>("articles", HttpMethod::Get,
                                               HttpArguments{{"q", "a b&c=d/中"}, {"k+1", "50%"}});
  run(request);
  auto seen = server.lastRequest();
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->queryValue("q"), "a b&c=d/中");
  EXPECT_EQ(seen->queryValue("k+1"), "50%");
}

TEST_F(HttpClientTest, PathBeginningWithHttpIsUsedUnchanged) {
  client.setBaseUrl("https://never.example/api/");
  auto request = std::make_shared<HttpRequest>(server.url("/api/login"), HttpMethod::Get);
  EXPECT_EQ(client.resolvedUrl(*request), server.url("/api/login"));
  run(request);
  ASSERT_TRUE(server.lastRequest());
  EXPECT_EQ(server.lastRequest()->path, "/api/login");
}

TEST_F(HttpClientTest, FormPostKeepsTheTokenInTheQueryAndSendsOnlyPlainHeaders) {
  server.replyJson("POST", "/api/cart/del", {{"done", true}});
  auto request = std::make_shared<HttpRequest>("cart/del?token=abc", HttpMethod::Post,
                                               HttpArguments{{"cart_id", "1,2"}, {"remark", "备注 +&="}});
  Outcome outcome = run(request);
  EXPECT_TRUE(outcome.succeeded);
  auto seen = server.lastRequest();
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->method, "POST");
  EXPECT_EQ(seen->query, (TestServer::Pairs{{"token", "abc"}}));
  EXPECT_EQ(seen->form, (TestServer::Pairs{{"cart_id", "1,2"}, {"remark", "备注 +&="}}));
  EXPECT_EQ(seen->header("Content-Type"), "application/x-www-form-urlencoded");
  std::set<std::string> names;
  for (const auto& [name, value] : seen->headers) names.insert(kit::text::toLowerAscii(name));
  EXPECT_EQ(names, (std::set<std::string>{"host", "accept", "content-type", "content-length"}));
}

TEST_F(HttpClientTest, MultipartSendsArgumentsAsFieldsThenTheFilePart) {
  const std::string photo("\xFF\xD8\0\r\n--x\xFF\xD9", 10);
  auto request = std::make_shared<HttpRequest>("upgrade?token=t", HttpMethod::Post,
                                               HttpArguments{{"to_level", "3"}, {"name", ""}});
  request->setConstructingBodyBlock([photo](kit::MultipartFormData& form) {
    form.appendFile("inhand", "inhand.jpeg", "application/octet-stream", photo);
  });
  run(request);
  auto seen = server.lastRequest();
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->queryValue("token"), "t");
  ASSERT_EQ(seen->parts.size(), 3u);
  EXPECT_EQ(seen->parts[0].name, "to_level");
  EXPECT_EQ(seen->parts[0].data, "3");
  EXPECT_EQ(seen->parts[0].fileName, "");
  EXPECT_EQ(seen->parts[1].name, "name");
  EXPECT_EQ(seen->parts[1].data, "");
  EXPECT_EQ(seen->parts[2].name, "inhand");
  EXPECT_EQ(seen->parts[2].fileName, "inhand.jpeg");
  EXPECT_EQ(seen->parts[2].contentType, "application/octet-stream");
  EXPECT_EQ(seen->parts[2].data, photo);
  EXPECT_EQ(seen->header("Content-Type").value_or("").rfind("multipart/form-data; boundary=", 0), 0u);
}

TEST_F(HttpClientTest, RequestWithoutBodyBuilderFallsBackToFormPost) {
  auto request = std::make_shared<HttpRequest>("upgrade?token=t", HttpMethod::Post,
                                               HttpArguments{{"to_level", "3"}, {"name", ""}});
  request->setConstructingBodyBlock(nullptr);
  run(request);
  auto seen = server.lastRequest();
  ASSERT_TRUE(seen);
  EXPECT_TRUE(seen->parts.empty());
  EXPECT_EQ(seen->form, (TestServer::Pairs{{"to_level", "3"}, {"name", ""}}));
}

TEST_F(HttpClientTest, OutcomeDependsOnStatusAndJsonOnlyOnContentType) {
  struct Case {
    int status;
    std::string contentType;
    std::string body;
    bool succeeded;
    bool parsed;
  };
  const std::string envelope = R"({"done":false,"error":{"message":"x"}})";
  const std::vector<Case> cases = {
      {500, "application/json", envelope, false, true},
      {200, "text/html", "<html>{}</html>", true, false},
      {200, "text/plain", envelope, true, false},
      {200, "application/json; charset=utf-8", envelope, true, true},
      {200, "TEXT/JSON", envelope, true, true},
      {201, "text/javascript", "[1,2]", true, true},
      {200, "application/json", "not json", true, false},
      {299, "application/json", envelope, true, true},
      {300, "application/json", envelope, false, true},
      {404, "application/json", envelope, false, true},
      {302, "application/json", envelope, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.status) + " " + c.contentType);
    server.reply("GET", "/api/reply", TestServer::Reply{c.status, c.contentType, c.body, 0});
    Outcome outcome = run(std::make_shared<HttpRequest>("reply"));
    ASSERT_TRUE(outcome.finished);
    EXPECT_EQ(outcome.succeeded, c.succeeded);
    EXPECT_EQ(outcome.response.status, c.status);
    EXPECT_EQ(outcome.response.json.has_value(), c.parsed);
    EXPECT_EQ(outcome.response.failure,
              c.succeeded ? HttpResponse::Failure::None : HttpResponse::Failure::Status);
  }
}

TEST_F(HttpClientTest, ParsedReplyIsReadableThroughTheRequest) {
  server.replyJson("GET", "/api/info", {{"done", true}, {"result", {{"name", "岚芷"}}}});
  auto request = std::make_shared<HttpRequest>("info");
  const kit::Json* seen = nullptr;
  std::string name;
  request->start(client, [&](HttpRequest& done) {
    seen = done.responseJSONObject();
    name = kit::field(kit::field(*seen, "result"), "name").get<std::string>();
  }, nullptr);
  ASSERT_TRUE(loop().runUntil([&] { return seen != nullptr; }));
  EXPECT_EQ(name, "岚芷");
}

// A body of megabytes whose length the reply announces is received into one block made for it
// (never copied into a larger one as it grows), and whoever takes it gets that block: the loop's
// thread allocates one block of more than a quarter of its size in all.
TEST_F(HttpClientTest, AnAnnouncedBodyIsReceivedIntoOneBlockAndTakenWithoutACopy) {
  if (!lz::test::LargeAllocations::available()) GTEST_SKIP() << "needs the sanitizers' allocation hooks";
  std::string body(std::size_t{8} << 20, 'x');
  for (std::size_t i = 0; i < body.size(); i += 4096) body[i] = static_cast<char>('a' + i / 4096 % 26);
  server.reply("GET", "/api/large", TestServer::Reply{200, "application/octet-stream", body, 0});
  lz::test::LargeAllocations onTheLoop(body.size() / 4);
  std::optional<std::string> taken;
  bool emptied = false;
  auto request = std::make_shared<HttpRequest>("large");
  request->start(client, [&](HttpRequest& done) {
    taken = done.takeResponseData();
    emptied = done.responseString().empty();
  }, nullptr);
  ASSERT_TRUE(loop().runUntil([&] { return taken.has_value(); }, 30));
  EXPECT_EQ(onTheLoop.count(), 1u);
  EXPECT_TRUE(*taken == body);
  EXPECT_TRUE(emptied) << "the body is the taker's";
}

// A body of `length` bytes, each of its pages marked apart.
std::string markedBody(std::size_t length) {
  std::string body(length, 'x');
  for (std::size_t i = 0; i < body.size(); i += 4096) body[i] = static_cast<char>('a' + i / 4096 % 26);
  return body;
}

// A reply longer than the client receives is cut at the bound: it fails, and keeps its status
// and what arrived, which a web page can still show. A shorter one sent without its length
// arrives whole. A transfer that waits for the next turn's share keeps the piece it was handed,
// handed over again as it goes on: at one byte a turn every piece is handed over so, the one
// that crosses the bound among them, and the reply ends the same.
TEST_F(HttpClientTest, AReplyLongerThanTheBoundFailsCutWithWhatArrived) {
  constexpr std::size_t kMost = kit::TransportRules::kMaxBodyBytes;
  struct Case {
    const char* name;
    std::size_t length;
    std::size_t bytesPerTurn;
  };
  const Case cases[] = {{"within the bound", std::size_t{3} << 20, kit::BodyTurnShare::kBytesPerTurn},
                        {"beyond the bound", kMost + (std::size_t{1} << 20), kit::BodyTurnShare::kBytesPerTurn},
                        {"beyond the bound, a piece a turn", kMost + (std::size_t{64} << 10), 1}};
  // The cases take some seconds, a busy machine some times that. The catches: a body that
  // stops coming for 20 s, and the cases together past two minutes (the exchange's time-out).
  const double end = kit::Clock::monotonic() + 120;
  for (const Case& c : cases) {
    client.setTimeoutSeconds(std::max(1.0, end - kit::Clock::monotonic()));
    const bool cut = c.length > kMost;
    SCOPED_TRACE(c.name);
    client.setBodyBytesPerTurn(c.bytesPerTurn);
    TestServer::Reply reply{200, "text/html", markedBody(c.length), 0};
    reply.chunked = true;
    server.reply("GET", "/api/long", std::move(reply));
    std::optional<bool> succeeded;
    HttpResponse response;
    auto request = std::make_shared<HttpRequest>("long");
    const auto record = [&](bool ok) {
      return [&, ok](HttpRequest& done) {
        succeeded = ok;
        response.status = done.response().status;
        response.failure = done.response().failure;
        response.bodyCut = done.response().bodyCut;
        response.body = done.takeResponseData();
      };
    };
    request->start(client, record(true), record(false));
    ASSERT_TRUE(runWhileBodiesCome([&] { return succeeded.has_value(); }, 20)) << "the body stopped coming";
    EXPECT_EQ(*succeeded, !cut);
    EXPECT_EQ(response.bodyCut, cut);
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.failure, cut ? HttpResponse::Failure::Transport : HttpResponse::Failure::None);
    EXPECT_TRUE(response.body == markedBody(std::min(c.length, kMost)));
  }
}

// However fast a body of megabytes comes, the loop takes a share of it a turn (each page of it
// written costs the system a fault), with or without its length announced, and it arrives whole.
// Bodies are taken a share a turn: one large body, and four pictures' bodies coming at once,
// which share the turn's bytes (each taking a whole share held the turn four times as long).
TEST_F(HttpClientTest, LargeBodiesAreTakenAShareATurnInAll) {
  constexpr std::size_t kMostAtOnce = kit::BodyTurnShare::kBytesPerTurn + CURL_MAX_WRITE_SIZE;
  struct Case {
    const char* name;
    int bodies;
    std::size_t length;
    bool chunked;
  };
  const Case cases[] = {
      {"one body sent in chunks", 1, std::size_t{8} << 20, true},
      {"one body sent with its length", 1, std::size_t{8} << 20, false},
      {"four pictures at once, in chunks", 4, std::size_t{3} << 20, true},
      {"four pictures at once, with their lengths", 4, std::size_t{3} << 20, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::shared_ptr<Outcome>> outcomes;
    for (int i = 0; i < c.bodies; ++i) {
      const std::string path = "/api/large" + std::to_string(i);
      TestServer::Reply reply{200, "text/html", markedBody(c.length), 0};
      reply.chunked = c.chunked;
      server.reply("GET", path, std::move(reply));
      auto request = std::make_shared<HttpRequest>(path.substr(5));
      if (c.bodies > 1) request->setLane(kit::HttpLane::Pictures);
      outcomes.push_back(start(request));
    }
    const auto allFinished = [&] {
      return std::all_of(outcomes.begin(), outcomes.end(), [](const auto& outcome) { return outcome->finished; });
    };
    std::size_t turns = 0;
    for (const double end = kit::Clock::monotonic() + 60; !allFinished() && kit::Clock::monotonic() < end; ++turns) {
      loop().runOnce(0.05);
    }
    ASSERT_TRUE(allFinished());
    for (const auto& outcome : outcomes) {
      EXPECT_TRUE(outcome->succeeded);
      EXPECT_TRUE(outcome->response.body == markedBody(c.length));
    }
    EXPECT_LE(client.mostBodyBytesInATurn(), kMostAtOnce);
    EXPECT_GE(turns, c.bodies * c.length / kMostAtOnce);
  }
}

// A test may end while a body waits for the loop's next turn; the test environment then
// cancels everything and resets the loop, which drops the turn posted for it. The transfers
// of the next test take a turn's share of their own and go on turn after turn.
TEST_F(HttpClientTest, ABodyPausedWhenTheTestEndedHoldsNoLaterTransfer) {
  struct Case {
    const char* name;
    bool cancelAll;
  };
  const Case cases[] = {{"everything cancelled, then the loop reset", true}, {"the loop reset alone", false}};
  client.setBodyBytesPerTurn(1);
  server.reply("GET", "/api/large", TestServer::Reply{200, "text/html", markedBody(std::size_t{1} << 20), 0});
  server.reply("GET", "/api/five", TestServer::Reply{200, "text/plain", "12345", 0});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start(std::make_shared<HttpRequest>("large"));
    ASSERT_TRUE(loop().runUntil([&] { return client.receivedBodyBytes() > 0; }, 30)) << "paused after its first piece";
    if (c.cancelAll) client.cancelAll();
    loop().reset();

    Outcome five = run(std::make_shared<HttpRequest>("five"), 10);
    EXPECT_TRUE(five.succeeded);
    EXPECT_EQ(five.response.body, "12345");
    client.cancelAll();
  }
}

int closedLoopbackPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  return ntohs(address.sin_port);
}

TEST_F(HttpClientTest, RefusedConnectionFails) {
  const std::string url = "http://127.0.0.1:" + std::to_string(closedLoopbackPort()) + "/api/x";
  Outcome outcome = run(std::make_shared<HttpRequest>(url));
  EXPECT_FALSE(outcome.succeeded);
  EXPECT_EQ(outcome.response.failure, HttpResponse::Failure::Transport);
  EXPECT_EQ(outcome.response.status, 0);
}

TEST_F(HttpClientTest, SlowReplyTimesOutAsFailure) {
  EXPECT_EQ(client.timeoutSeconds(), 60);
  client.setTimeoutSeconds(0.3);
  // The reply would come only when the server closes: a time-out is the only way to end.
  server.reply("GET", "/api/slow", TestServer::Reply{200, "application/json", "{}"}.heldIf(true));
  Outcome outcome = run(std::make_shared<HttpRequest>("slow"));
  EXPECT_FALSE(outcome.succeeded);
  EXPECT_EQ(outcome.response.failure, HttpResponse::Failure::TimedOut);
}

TEST_F(HttpClientTest, DrippingRepliesGiveTheirSlotsBackAtTheLowSpeedLimit) {
  EXPECT_EQ(client.limits().lowSpeedBytesPerSecond, 16);
  EXPECT_EQ(client.limits().lowSpeedSeconds, 20);
  EXPECT_EQ(client.limits().timeoutSeconds, 60) << "the whole exchange keeps its time-out";
  client.setLowSpeedLimit(100, 1);
  // Ten bytes a second: 30 s for the whole reply, well within the time-out.
  TestServer::Reply drip{200, "application/json", std::string(298, ' ') + "{}", 0};
  drip.dripSecondsPerByte = 0.1;
  server.reply("GET", "/api/drip", drip);
  server.replyJson("GET", "/api/quick", {{"done", true}});

  const double begin = kit::Clock::monotonic();
  std::vector<std::shared_ptr<Outcome>> drips;
  for (int i = 0; i < kRequestsAtOnce; ++i) {
    drips.push_back(start(std::make_shared<HttpRequest>("drip")));
  }
  auto quick = start(std::make_shared<HttpRequest>("quick"));
  EXPECT_EQ(client.waitingCount(), 1u);
  ASSERT_TRUE(loop().runUntil([&] { return quick->finished; }, 25));
  EXPECT_TRUE(quick->succeeded);
  auto allOver = [&] { return std::all_of(drips.begin(), drips.end(), [](const auto& d) { return d->finished; }); };
  ASSERT_TRUE(loop().runUntil(allOver, 25));
  for (const auto& d : drips) {
    EXPECT_FALSE(d->succeeded);
    EXPECT_EQ(d->response.failure, HttpResponse::Failure::TimedOut);
  }
  EXPECT_LT(kit::Clock::monotonic() - begin, 25) << "ended by the low-speed limit, not by the whole reply";
}

TEST_F(HttpClientTest, FifthConcurrentRequestWaitsUntilOneOfFourFinishes) {
  server.reply("GET", "/api/held", TestServer::Reply{200, "application/json", "{}", 0});
  server.hold();
  std::vector<std::shared_ptr<Outcome>> outcomes;
  for (int i = 0; i < 5; ++i) outcomes.push_back(start(std::make_shared<HttpRequest>("held?n=" + std::to_string(i))));
  auto finishedCount = [&] {
    return std::count_if(outcomes.begin(), outcomes.end(), [](const auto& o) { return o->finished; });
  };

  ASSERT_TRUE(server.waitForRequests(4));
  loop().runFor(0.3);
  EXPECT_EQ(server.requestCount(), 4u);
  EXPECT_EQ(client.runningCount(), 4u);
  EXPECT_EQ(client.waitingCount(), 1u);

  server.release(1);
  ASSERT_TRUE(server.waitForRequests(5));
  EXPECT_EQ(finishedCount(), 1);
  EXPECT_EQ(server.lastRequest()->queryValue("n"), "4");

  server.releaseAll();
  ASSERT_TRUE(loop().runUntil([&] { return finishedCount() == 5; }));
  for (const auto& o : outcomes) EXPECT_TRUE(o->succeeded);
  EXPECT_TRUE(client.isIdle());
}

TEST_F(HttpClientTest, PlainHttpToOtherHostsFailsBeforeAnyConnection) {
  // The name resolves to the test server, so only the transport rule keeps the request away.
  const std::string hostPort = "lanzhi.test:" + std::to_string(server.port());
  client.setResolveOverrides({hostPort + ":127.0.0.1"});
  auto outcome = start(std::make_shared<HttpRequest>("http://" + hostPort + "/api/x"));
  EXPECT_FALSE(outcome->finished);  // never inside start()
  ASSERT_TRUE(loop().runUntil([&] { return outcome->finished; }));
  EXPECT_FALSE(outcome->succeeded);
  EXPECT_EQ(outcome->response.failure, HttpResponse::Failure::InsecureUrl);
  loop().runFor(0.1);
  EXPECT_EQ(server.requestCount(), 0u);

  Outcome local = run(std::make_shared<HttpRequest>("http://localhost:" + std::to_string(server.port()) + "/api/x"));
  EXPECT_EQ(local.response.status, 404);  // reached the server: loopback names may use http
}

TEST(TransportRulesTest, PlainHttpOnlyForLoopbackHosts) {
  using F = HttpResponse::Failure;
  const std::vector<std::pair<std::string, F>> cases = {
      {"http://127.0.0.1:8080/api/", F::None},
      {"http://[::1]:8080/api/", F::None},
      {"http://LocalHost/api/", F::None},
      {"https://shop.example.com/api/", F::None},
      {"http://shop.example.com/api/", F::InsecureUrl},
      {"http://127.0.0.2/", F::InsecureUrl},
      {"http://localhost.example.com/", F::InsecureUrl},
      {"http://127.0.0.1.example.com/", F::InsecureUrl},
      {"http://evil.example@127.0.0.1/", F::None},
      {"http://127.0.0.1@evil.example/", F::InsecureUrl},
      {"ftp://127.0.0.1/", F::BadUrl},
      {"httpsorderInfo", F::BadUrl},
      {"", F::BadUrl},
  };
  for (const auto& [url, expected] : cases) {
    EXPECT_EQ(kit::TransportRules::check(url), expected) << url;
  }
}

TEST_F(HttpClientTest, ClientKeepsTheRequestAliveUntilItsCallbacksRanThenReleasesIt) {
  bool called = false;
  auto token = std::make_shared<int>(1);
  std::weak_ptr<int> capturedToken = token;
  std::weak_ptr<HttpRequest> watched;
  {
    auto request = std::make_shared<HttpRequest>("alive");
    watched = request;
    request->start(client, [&called, token](HttpRequest&) { called = true; },
                   [&called, token](HttpRequest&) { called = true; });
  }
  token.reset();
  EXPECT_FALSE(watched.expired());
  ASSERT_TRUE(loop().runUntil([&] { return called; }));
  EXPECT_TRUE(watched.expired());
  EXPECT_TRUE(capturedToken.expired());
}

TEST_F(HttpClientTest, TransfersCutOffByALoopResetDoNotHoldSlots) {
  server.hold();
  for (int i = 0; i < kRequestsAtOnce; ++i) start(std::make_shared<HttpRequest>("cut"));
  ASSERT_TRUE(server.waitForRequests(4));
  loop().reset();  // as a test fixture does between cases
  server.releaseAll();

  Outcome outcome = run(std::make_shared<HttpRequest>("after"));
  EXPECT_TRUE(outcome.finished);
  EXPECT_EQ(outcome.response.status, 404);
  EXPECT_TRUE(client.isIdle());
}

TEST_F(HttpClientTest, StartingARunningRequestAgainSendsNothingMore) {
  auto request = std::make_shared<HttpRequest>("once");
  int calls = 0;
  auto count = [&](HttpRequest&) { ++calls; };
  request->start(client, count, count);
  request->start(client, count, count);
  ASSERT_TRUE(loop().runUntil([&] { return calls > 0; }));
  loop().runFor(0.2);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(server.requestCount(), 1u);
}

TEST_F(HttpClientTest, AnExchangeWhoseOwnerLetsGoIsCancelledWaitingOrRunningAndSaysNothing) {
  constexpr std::size_t kPerServer = kPicturesPerServer;
  // Each reply is held, then drips, so a connection the client closed shows at the server.
  TestServer::Reply picture{200, "image/png", std::string(64, 'x'), 0};
  picture.held = true;
  picture.dripSecondsPerByte = 0.002;
  server.reply("GET", "/api/picture", picture);
  kit::WorkOwner owner;
  std::vector<std::shared_ptr<Outcome>> outcomes;
  for (std::size_t i = 0; i < kPerServer + 2; ++i) {
    auto request = std::make_shared<HttpRequest>("picture?n=" + std::to_string(i));
    request->setLane(kit::HttpLane::Pictures);
    request->setOwner(owner.token());
    outcomes.push_back(start(request));
  }
  ASSERT_TRUE(server.waitForRequestsTo("/api/picture", kPerServer));
  EXPECT_EQ(client.runningCount(kit::HttpLane::Pictures), kPerServer);
  EXPECT_EQ(client.waitingCount(kit::HttpLane::Pictures), 2u);

  owner.dropAll();
  EXPECT_TRUE(client.isIdle()) << "running and waiting exchanges go at once";
  server.releaseHeld();
  EXPECT_TRUE(server.waitForCuts(kPerServer)) << "the running ones' connections were closed";
  loop().runFor(0.1);
  EXPECT_EQ(server.requestsTo("/api/picture").size(), kPerServer) << "the waiting ones were never sent";
  for (const auto& outcome : outcomes) EXPECT_FALSE(outcome->finished);

  // The owner wants again what it gives after letting go.
  Outcome again = run([&] {
    auto request = std::make_shared<HttpRequest>("again");
    request->setOwner(owner.token());
    return request;
  }());
  EXPECT_EQ(again.response.status, 404);
}

TEST_F(HttpClientTest, AnOwnerThatLetGoBeforeTheOutcomeWasToldHearsNothing) {
  struct Case {
    std::string name;
    std::string url;
    bool letGoBeforeStart;
  };
  const std::string refused = "http://lanzhi.test:" + std::to_string(server.port()) + "/api/x";
  const std::vector<Case> cases = {
      {"let go before it started", "plain", true},
      {"refused, let go before the failure was told", refused, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server.clearRequests();
    auto owner = std::make_unique<kit::WorkOwner>();
    auto request = std::make_shared<HttpRequest>(c.url);
    request->setOwner(owner->token());
    if (c.letGoBeforeStart) owner.reset();
    auto outcome = start(request);
    owner.reset();
    loop().runFor(0.2);
    EXPECT_FALSE(outcome->finished);
    EXPECT_FALSE(request->isRunning());
    EXPECT_EQ(server.requestCount(), 0u);
  }
}

TEST_F(HttpClientTest, RequestsNeverWaitBehindPictures) {
  constexpr std::size_t kPerServer = kPicturesPerServer;
  TestServer::Reply picture{200, "image/png", "png", 0};
  picture.held = true;
  server.reply("GET", "/api/picture", picture);
  server.replyJson("GET", "/api/orders", {{"done", true}});
  for (std::size_t i = 0; i < 2 * kPerServer; ++i) {
    auto request = std::make_shared<HttpRequest>("picture?n=" + std::to_string(i));
    request->setLane(kit::HttpLane::Pictures);
    start(request);
  }
  ASSERT_TRUE(server.waitForRequestsTo("/api/picture", kPerServer));
  EXPECT_EQ(client.waitingCount(kit::HttpLane::Pictures), kPerServer);

  Outcome orders = run(std::make_shared<HttpRequest>("orders"), 10);
  EXPECT_TRUE(orders.succeeded) << "served while every picture slot of the server is held";
  // A reply counts as held a moment after its request is recorded, on the server's thread.
  EXPECT_TRUE(loop().runUntil([&] { return server.heldCount() == kPerServer; }, 10));
  EXPECT_EQ(server.requestsTo("/api/picture").size(), kPerServer) << "pictures keep to their own slots";
}

// A server that holds its pictures holds only its own slots: another server's picture is
// fetched meanwhile, and the first server never gets more than its six.
TEST_F(HttpClientTest, OneServersHeldPicturesNeverHoldAnothers) {
  constexpr std::size_t kPerServer = kPicturesPerServer;
  TestServer other;
  server.reply("GET", "/api/picture", TestServer::Reply{200, "image/png", "png", 0}.heldIf(true));
  other.reply("GET", "/other/picture", TestServer::Reply{200, "image/png", "other", 0});
  for (std::size_t i = 0; i < kPerServer + 2; ++i) start(picture("picture?n=" + std::to_string(i)));
  ASSERT_TRUE(server.waitForRequestsTo("/api/picture", kPerServer, 10));
  EXPECT_EQ(client.runningCount(kit::HttpLane::Pictures), kPerServer);
  EXPECT_EQ(client.waitingCount(kit::HttpLane::Pictures), 2u);

  Outcome fromOther = run(picture(other.url("/other/picture")), 10);
  EXPECT_TRUE(fromOther.succeeded) << "served while the first server holds its six";
  EXPECT_EQ(fromOther.response.body, "other");
  EXPECT_TRUE(loop().runUntil([&] { return server.heldCount() == kPerServer; }, 10));
  EXPECT_EQ(server.requestsTo("/api/picture").size(), kPerServer) << "six at a time from one server";
  EXPECT_EQ(client.waitingCount(kit::HttpLane::Pictures), 2u);
  client.cancelAll();  // closes the kept-alive connection, which the other server's end waits for
}

// Other servers than the app's, `count` of them, each holding every reply until released.
std::vector<std::unique_ptr<TestServer>> holdingPictureServers(std::size_t count) {
  std::vector<std::unique_ptr<TestServer>> servers;
  for (std::size_t s = 0; s < count; ++s) {
    servers.push_back(std::make_unique<TestServer>());
    servers.back()->reply("GET", "/p", TestServer::Reply{200, "image/png", "png", 0});
    servers.back()->hold();
  }
  return servers;
}

std::size_t requestsToAll(const std::vector<std::unique_ptr<TestServer>>& servers) {
  std::size_t count = 0;
  for (const auto& each : servers) count += each->requestCount();
  return count;
}

// Thirty-two other servers hold six pictures each, two more of each waiting, as pages of many
// servers that hold or drip their pictures. The app's own server's pictures, asked after them
// all, start at once: six of them, for no server has more than six running.
TEST_F(HttpClientTest, TheAppsPicturesStartAtOnceBesideOtherServersHoldingTheirSix) {
  constexpr std::size_t kPerServer = kPicturesPerServer;
  constexpr std::size_t kOthers = 32;
  const auto others = holdingPictureServers(kOthers);
  for (const auto& other : others) {
    for (std::size_t i = 0; i < kPerServer + 2; ++i) start(picture(other->url("/p?n=" + std::to_string(i))));
  }
  for (const auto& other : others) ASSERT_TRUE(other->waitForRequests(kPerServer, 10));

  server.reply("GET", "/api/picture", TestServer::Reply{200, "image/png", "png", 0});
  server.hold();
  for (std::size_t i = 0; i < kPerServer + 2; ++i) start(picture("picture?n=" + std::to_string(i)));
  EXPECT_EQ(client.runningCount(kit::HttpLane::Pictures), (kOthers + 1) * kPerServer) << "six a server, no more";
  EXPECT_EQ(client.waitingCount(kit::HttpLane::Pictures), (kOthers + 1) * 2);
  ASSERT_TRUE(server.waitForRequestsTo("/api/picture", kPerServer, 10));

  server.release(1);
  ASSERT_TRUE(server.waitForRequestsTo("/api/picture", kPerServer + 1, 10)) << "its next takes the freed slot";
  EXPECT_EQ(server.lastRequest()->queryValue("n"), std::to_string(kPerServer));
  EXPECT_EQ(requestsToAll(others), kOthers * kPerServer);
  client.cancelAll();
}

// Other servers than the app's, holding every picture asked of them, hold all of the total the
// app's own server leaves them: six each, the last server what remains.
class HttpClientTotalTest : public HttpClientTest {
 protected:
  static constexpr std::size_t kPerServer = kPicturesPerServer;
  static constexpr std::size_t kOthersShare = kPictureTransfersInAll - kPerServer;  // 250

  void SetUp() override {
    HttpClientTest::SetUp();
    others = holdingPictureServers((kOthersShare + kPerServer - 1) / kPerServer);
    for (std::size_t asked = 0; asked < kOthersShare; ++asked) {
      const auto& other = others[asked / kPerServer];
      start(picture(other->url("/p?n=" + std::to_string(asked % kPerServer))));
    }
    ASSERT_TRUE(loop().runUntil([&] { return requestsToAll(others) == kOthersShare; }, 30));
  }

  void TearDown() override {
    client.cancelAll();  // the held connections go before their servers
    HttpClientTest::TearDown();
  }

  std::vector<std::unique_ptr<TestServer>> others;
};

// Past the total, other servers' pictures wait, while the app's own server's go, six of them.
TEST_F(HttpClientTotalTest, PastTheTotalOtherServersWaitWhileTheAppsPicturesGo) {
  ASSERT_EQ(others.back()->requestCount(), kOthersShare - (others.size() - 1) * kPerServer);
  TestServer more;
  more.reply("GET", "/p", TestServer::Reply{200, "image/png", "more", 0});
  for (std::size_t i = 0; i < kPerServer; ++i) start(picture(more.url("/p?n=" + std::to_string(i))));
  start(picture(others.back()->url("/p?n=last")));
  EXPECT_EQ(client.waitingCount(kit::HttpLane::Pictures), kPerServer + 1) << "the others' share is taken";

  server.reply("GET", "/api/picture", TestServer::Reply{200, "image/png", "png", 0});
  server.hold();
  for (std::size_t i = 0; i < kPerServer + 1; ++i) start(picture("picture?n=" + std::to_string(i)));
  ASSERT_TRUE(server.waitForRequestsTo("/api/picture", kPerServer, 10));
  EXPECT_EQ(client.runningCount(kit::HttpLane::Pictures), kPictureTransfersInAll);
  EXPECT_EQ(client.waitingCount(kit::HttpLane::Pictures), kPerServer + 2);
  EXPECT_EQ(requestsToAll(others), kOthersShare);
  EXPECT_EQ(more.requestCount(), 0u);
}

// With the others' share taken, a slot freed on one of them goes to a waiting picture whose
// server has a slot free, not to the one asked before it whose server is full; that one goes
// once its own server frees a slot.
TEST_F(HttpClientTotalTest, AFreedPictureSlotGoesToAPictureWhoseServerHasRoom) {
  TestServer fresh;
  fresh.reply("GET", "/p", TestServer::Reply{200, "image/png", "fresh", 0});
  start(picture(others[0]->url("/p?n=next")));
  auto fromTheFresh = start(picture(fresh.url("/p")));
  EXPECT_EQ(client.waitingCount(kit::HttpLane::Pictures), 2u);

  others[1]->release(1);
  ASSERT_TRUE(loop().runUntil([&] { return fromTheFresh->finished; }, 10));
  EXPECT_TRUE(fromTheFresh->succeeded);
  EXPECT_EQ(others[0]->requestCount(), kPerServer) << "its server stays at six";
  EXPECT_EQ(client.waitingCount(kit::HttpLane::Pictures), 1u);

  others[0]->release(1);
  ASSERT_TRUE(others[0]->waitForRequests(kPerServer + 1, 10));
  EXPECT_EQ(others[0]->lastRequest()->queryValue("n"), "next");
  client.cancelAll();  // closes the kept-alive connection, which the fresh server's end waits for
}

// The sockets of this process connected to 127.0.0.1 at one of `ports`: the client's ends of
// its connections to those servers, running or kept for reuse (the servers' own ends have the
// port on their side).
std::size_t clientConnectionsTo(const std::set<int>& ports) {
  std::set<unsigned long> ownSockets;
  if (DIR* descriptors = ::opendir("/proc/self/fd")) {
    while (const dirent* entry = ::readdir(descriptors)) {
      std::array<char, 64> target{};
      const std::string path = std::string("/proc/self/fd/") + entry->d_name;
      if (::readlink(path.c_str(), target.data(), target.size() - 1) <= 0) continue;
      unsigned long inode = 0;
      if (std::sscanf(target.data(), "socket:[%lu]", &inode) == 1) ownSockets.insert(inode);
    }
    ::closedir(descriptors);
  }
  std::ifstream table("/proc/self/net/tcp");
  std::string line;
  std::getline(table, line);  // the heading
  std::size_t count = 0;
  while (std::getline(table, line)) {
    // slot, local address, remote address, state, queues, timer, retransmits, uid, time-out, inode
    unsigned remotePort = 0;
    unsigned long inode = 0;
    if (std::sscanf(line.c_str(), " %*u: %*x:%*x %*x:%x %*x %*s %*s %*s %*s %*s %lu", &remotePort, &inode) != 2) continue;
    if (ports.count(static_cast<int>(remotePort)) != 0 && ownSockets.count(inode) != 0) ++count;
  }
  return count;
}

// Two bursts of pictures from many servers, each burst more than the connections the client
// keeps open. Those the first burst left for reuse are closed, the oldest first, as the second
// opens its own: the client's connections open, looked at every turn of the loop, never pass
// kMaxConnections, so its sockets stay well within the usual 1024 descriptors.
TEST_F(HttpClientTest, TheConnectionsOpenAtOnceStayWithinTheBound) {
  constexpr std::size_t kPerServer = kPicturesPerServer;
  constexpr std::size_t kMost = kConnectionsInAll;
  constexpr std::size_t kServersABurst = kMost / kPerServer + 2;
  std::vector<std::unique_ptr<TestServer>> servers;
  std::set<int> ports;
  std::size_t most = 0;
  for (int burst = 0; burst < 2; ++burst) {
    SCOPED_TRACE(burst);
    std::vector<std::shared_ptr<Outcome>> outcomes;
    for (std::size_t s = 0; s < kServersABurst; ++s) {
      servers.push_back(std::make_unique<TestServer>());
      servers.back()->reply("GET", "/p", TestServer::Reply{200, "image/png", "png", 0});
      ports.insert(servers.back()->port());
      for (std::size_t i = 0; i < kPerServer; ++i) {
        outcomes.push_back(start(picture(servers.back()->url("/p?n=" + std::to_string(i)))));
      }
    }
    const auto allFinished = [&] {
      most = std::max(most, clientConnectionsTo(ports));
      return std::all_of(outcomes.begin(), outcomes.end(), [](const auto& outcome) { return outcome->finished; });
    };
    ASSERT_TRUE(loop().runUntil(allFinished, 60));
    for (const auto& outcome : outcomes) EXPECT_TRUE(outcome->succeeded);
  }
  EXPECT_GT(most, kMost / 2) << "the connections are seen";
  EXPECT_LE(most, kMost);
  client.cancelAll();  // closes the kept-alive connections, which the servers' ends wait for
}

// Of the pictures waiting for one server, those of the owner that asked last (the screen
// just shown) go first, each owner's in the order asked.
TEST_F(HttpClientTest, TheNewestOwnersPicturesGoFirstOnTheirServer) {
  struct Ask {
    char owner;  // 'p' or 'q'
    int count;
  };
  struct Case {
    std::string name;
    std::vector<Ask> asks;
    std::vector<std::string> startedAfterTheFirstSix;
  };
  const std::vector<Case> cases = {
      {"a page shown over another", {{'p', 8}, {'q', 2}}, {"q0", "q1", "p6", "p7"}},
      {"the first page asks again", {{'p', 8}, {'q', 2}, {'p', 1}}, {"p6", "p7", "p8", "q0", "q1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestServer pictures;  // of its own: no reply of the case before is still held
    pictures.reply("GET", "/picture", TestServer::Reply{200, "image/png", "png", 0});
    pictures.hold();
    kit::WorkOwner p;
    kit::WorkOwner q;
    std::map<char, int> asked;
    for (const auto& ask : c.asks) {
      for (int i = 0; i < ask.count; ++i) {
        const std::string n = ask.owner + std::to_string(asked[ask.owner]++);
        start(picture(pictures.url("/picture?n=" + n), ask.owner == 'p' ? &p : &q));
      }
    }
    ASSERT_TRUE(pictures.waitForRequests(kPicturesPerServer, 10));
    std::vector<std::string> started;
    for (std::size_t i = 0; i < c.startedAfterTheFirstSix.size(); ++i) {
      pictures.release(1);
      ASSERT_TRUE(pictures.waitForRequests(7 + i, 10));
      started.push_back(pictures.lastRequest()->queryValue("n").value_or("?"));
    }
    EXPECT_EQ(started, c.startedAfterTheFirstSix);
    client.cancelAll();
    pictures.releaseAll();
  }
}

// A server of pictures that come in two parts: each announces `length` bytes (marked as
// markedBody's), sends the first `burst` of them at once and then the rest a byte every
// `dripSeconds` or, with no drip, keeps them until the server goes, as a server that hangs
// halfway through a reply.
class TwoPartPictureServer {
 public:
  TwoPartPictureServer() {
    server_.Get("/p", [this](const httplib::Request& request, httplib::Response& response) { answer(request, response); });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  ~TwoPartPictureServer() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    stopped_.notify_all();
    server_.stop();
    thread_.join();
  }
  TwoPartPictureServer(const TwoPartPictureServer&) = delete;
  TwoPartPictureServer& operator=(const TwoPartPictureServer&) = delete;

  std::string url(std::size_t burst, std::size_t length, double dripSeconds = 0, int n = 0) const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/p?burst=" + std::to_string(burst) +
           "&length=" + std::to_string(length) + "&drip=" + std::to_string(dripSeconds) + "&n=" + std::to_string(n);
  }

 private:
  void answer(const httplib::Request& request, httplib::Response& response) {
    const std::size_t burst = std::stoul(request.get_param_value("burst"));
    const auto body = std::make_shared<const std::string>(markedBody(std::stoul(request.get_param_value("length"))));
    const double drip = std::stod(request.get_param_value("drip"));
    response.set_content_provider(
        body->size(), "image/png",
        [this, body, burst, drip](std::size_t offset, std::size_t, httplib::DataSink& sink) {
          if (offset < burst) return sink.write(body->data() + offset, std::min<std::size_t>(64 << 10, burst - offset));
          std::unique_lock<std::mutex> lock(mutex_);
          if (drip <= 0) {
            stopped_.wait(lock, [this] { return stopping_; });
            return false;
          }
          if (stopped_.wait_for(lock, std::chrono::duration<double>(drip), [this] { return stopping_; })) return false;
          lock.unlock();
          return sink.write(body->data() + offset, 1);
        });
  }

  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::mutex mutex_;
  std::condition_variable stopped_;
  bool stopping_ = false;
};

// The bytes the bodies of the pictures under way hold, bounded small here: a megabyte in all, a
// quarter of it kept for the app's own servers, and half a megabyte a kind may hold past its
// share for the pictures with a turn to read on.
class HttpClientPictureBytesTest : public HttpClientTest {
 protected:
  static constexpr std::size_t kInAll = std::size_t{1} << 20;
  static constexpr std::size_t kKept = kInAll / 4;
  static constexpr std::size_t kOthersShare = kInAll - kKept;
  static constexpr std::size_t kPastTheShare = kInAll / 2;
  // What a body may take past what it was allowed: the one piece libcurl hands over at a time.
  static constexpr std::size_t kPiece = CURL_MAX_WRITE_SIZE;

  void SetUp() override {
    HttpClientTest::SetUp();
    client.setPictureBytesBound(kInAll, kKept, kPastTheShare);
  }

  static std::function<bool()> allFinished(const std::vector<std::shared_ptr<Outcome>>& outcomes) {
    return [&outcomes] {
      return std::all_of(outcomes.begin(), outcomes.end(), [](const auto& outcome) { return outcome->finished; });
    };
  }

  // Six pictures of `bytes` from each of `count` other servers, asked at once.
  std::vector<std::shared_ptr<Outcome>> askSoundPictures(std::vector<std::unique_ptr<TestServer>>& servers,
                                                         std::size_t count, std::size_t bytes) {
    std::vector<std::shared_ptr<Outcome>> outcomes;
    for (std::size_t s = 0; s < count; ++s) {
      servers.push_back(std::make_unique<TestServer>());
      servers.back()->reply("GET", "/p", TestServer::Reply{200, "image/png", markedBody(bytes), 0});
      for (std::size_t i = 0; i < kPicturesPerServer; ++i) {
        outcomes.push_back(start(picture(servers.back()->url("/p?n=" + std::to_string(i)))));
      }
    }
    return outcomes;
  }

  static void expectWhole(const std::vector<std::shared_ptr<Outcome>>& outcomes, std::size_t bytes) {
    for (const auto& outcome : outcomes) {
      EXPECT_TRUE(outcome->succeeded);
      EXPECT_TRUE(outcome->response.body == markedBody(bytes));
    }
  }
};

// Twenty-four pictures of half a megabyte from four other servers, sent at once, and as many
// again after a picture that began first and drips (about 50 bytes a second, above the
// low-speed mark, so nothing ends it here): the bodies under way hold no more than the others'
// share of the bound and what the pictures with a turn read on past it, each that finishes
// gives its room to those waiting, and every picture arrives whole. The drip gets no turn while
// pictures that will end sooner wait: the 24 arrive while it still drips. Unbounded, the 24
// took their bytes side by side, holding most of their 12 MB at once; with the turn kept by
// the picture that began first, the 24 waited for the drip to end.
TEST_F(HttpClientPictureBytesTest, PicturesUnderWayHoldNoMoreThanTheBoundAndADripBeganFirstHoldsNone) {
  constexpr std::size_t kBody = std::size_t{512} << 10;
  TestServer dripServer;
  TestServer::Reply drip{200, "image/png", markedBody(std::size_t{64} << 10), 0};
  drip.dripSecondsPerByte = 0.02;
  dripServer.reply("GET", "/drip", drip);
  for (const bool dripFirst : {false, true}) {
    SCOPED_TRACE(dripFirst ? "after a dripping picture" : "alone");
    const std::size_t waitsBefore = client.pictureWaitsForRoom();
    std::shared_ptr<Outcome> dripping;
    if (dripFirst) {
      dripping = start(picture(dripServer.url("/drip")));
      ASSERT_TRUE(loop().runUntil([&] { return client.heldPictureBytes() > 0; }, 30)) << "it drips";
    }
    std::vector<std::unique_ptr<TestServer>> servers;
    const auto outcomes = askSoundPictures(servers, 4, kBody);
    ASSERT_TRUE(loop().runUntil(allFinished(outcomes), 30)) << "the sound pictures came";
    expectWhole(outcomes, kBody);
    if (dripping) {
      EXPECT_FALSE(dripping->finished) << "it drips on";
    }
    EXPECT_GE(client.mostPictureBytesHeld(), kOthersShare) << "the bound was reached";
    EXPECT_LE(client.mostPictureBytesHeld(), kOthersShare + kPastTheShare + kPiece);
    EXPECT_GT(client.pictureWaitsForRoom(), waitsBefore);
    client.cancelAll();  // closes the kept-alive connections, which the servers' ends wait for
    EXPECT_EQ(client.heldPictureBytes(), 0u);
  }
}

// Other servers' pictures fill their share of the bound and hang halfway, one of them past the
// share with its turn to read on, so that the others hold the whole bound. The app's own
// server's pictures come in the part kept for them all the same, never waiting for room.
// Pictures cancelled give their room back at once, and another server's picture then comes
// without waiting.
TEST_F(HttpClientPictureBytesTest, TheAppsPicturesComeInTheirKeptRoomAndCancelledPicturesGiveTheirsBackAtOnce) {
  constexpr std::size_t kOwn = std::size_t{100} << 10;
  client.setLowSpeedLimit(16, 120);  // the hanging pictures keep their place all through
  TwoPartPictureServer hanging;
  kit::WorkOwner fillers;
  start(picture(hanging.url(kOthersShare, kInAll, 0, 1), &fillers));
  ASSERT_TRUE(loop().runUntil([&] { return client.heldPictureBytes() >= kOthersShare; }, 30));
  start(picture(hanging.url(kKept, kInAll, 0, 2), &fillers));
  ASSERT_TRUE(loop().runUntil([&] { return client.heldPictureBytes() >= kInAll; }, 30)) << "it read on past the share";

  server.reply("GET", "/api/picture", TestServer::Reply{200, "image/png", markedBody(kOwn), 0});
  const std::size_t waitsBefore = client.pictureWaitsForRoom();
  const std::vector<std::shared_ptr<Outcome>> own{start(picture("picture?n=1")), start(picture("picture?n=2"))};
  ASSERT_TRUE(loop().runUntil(allFinished(own), 30)) << "the app's pictures came beside the others' whole bound";
  expectWhole(own, kOwn);
  EXPECT_EQ(client.pictureWaitsForRoom(), waitsBefore) << "in their own room";

  fillers.dropAll();
  EXPECT_EQ(client.heldPictureBytes(), 0u) << "the cancelled pictures' bytes went at once";
  const std::size_t waitsAfter = client.pictureWaitsForRoom();
  TestServer other;
  other.reply("GET", "/p", TestServer::Reply{200, "image/png", markedBody(kOthersShare), 0});
  const std::vector<std::shared_ptr<Outcome>> after{start(picture(other.url("/p")))};
  ASSERT_TRUE(loop().runUntil(allFinished(after), 30));
  expectWhole(after, kOthersShare);
  EXPECT_EQ(client.pictureWaitsForRoom(), waitsAfter) << "the room was free";
  client.cancelAll();  // closes the held connections before their servers go
}

// A picture that fills the others' share hangs, and then another, given a turn to read on past
// the share, hangs too: a turn of a picture that does not move is given up, and six pictures
// of another server come in turns beside the two, while the bytes held stay within the bound.
TEST_F(HttpClientPictureBytesTest, APictureWithATurnThatHangsGivesItUpToThoseWaiting) {
  constexpr std::size_t kBody = std::size_t{128} << 10;
  client.setLowSpeedLimit(16, 120);  // the hanging pictures keep their place all through
  TwoPartPictureServer hanging;
  std::vector<std::shared_ptr<Outcome>> hung{start(picture(hanging.url(kOthersShare, kInAll, 0, 1)))};
  ASSERT_TRUE(loop().runUntil([&] { return client.heldPictureBytes() >= kOthersShare; }, 30));
  hung.push_back(start(picture(hanging.url(kPiece * 4, kPastTheShare, 0, 2))));
  ASSERT_TRUE(loop().runUntil([&] { return client.heldPictureBytes() >= kOthersShare + kPiece * 4; }, 30));

  std::vector<std::unique_ptr<TestServer>> servers;
  const auto outcomes = askSoundPictures(servers, 1, kBody);
  ASSERT_TRUE(loop().runUntil(allFinished(outcomes), 30)) << "they came while the two hang";
  expectWhole(outcomes, kBody);
  EXPECT_FALSE(hung[0]->finished || hung[1]->finished);
  EXPECT_LE(client.mostPictureBytesHeld(), kOthersShare + kPastTheShare + kPiece);
  client.cancelAll();  // closes the held connections before their server goes
}

// A picture that waits for room longer than the low-speed window is not too slow for the wait:
// libcurl judges a transfer's rate only while it reads. Here a picture fills the bound and then
// drips its last 30 bytes for three seconds (above the mark), with the turn to read on past
// the share, while a large one, too large for what is left past the share, waits behind it; it
// then reads on to its end.
TEST_F(HttpClientPictureBytesTest, APictureWaitingForRoomIsNotJudgedTooSlowForTheWait) {
  client.setLowSpeedLimit(2, 1);
  TwoPartPictureServer twoParts;
  TestServer other;
  other.reply("GET", "/large", TestServer::Reply{200, "image/png", markedBody(2 * kInAll), 0});
  auto dripping = start(picture(twoParts.url(kInAll, kInAll + 30, 0.1)));
  ASSERT_TRUE(loop().runUntil([&] { return client.heldPictureBytes() >= kInAll; }, 30));
  auto large = start(picture(other.url("/large")));
  ASSERT_TRUE(loop().runUntil([&] { return dripping->finished; }, 30));
  EXPECT_TRUE(dripping->succeeded);
  EXPECT_FALSE(large->finished) << "it waited for room while the first dripped";
  EXPECT_GT(client.pictureWaitsForRoom(), 0u);
  ASSERT_TRUE(loop().runUntil([&] { return large->finished; }, 30));
  EXPECT_TRUE(large->succeeded) << "failure " << static_cast<int>(large->response.failure);
  EXPECT_TRUE(large->response.body == markedBody(2 * kInAll));
  client.cancelAll();
}

// Setting the app's servers at start takes neither URL apart, so the first screen maps no
// libcurl; their origins are worked out when the first picture needs them. Run in a program of
// its own, where nothing loaded libcurl before.
TEST(HttpClientStartTest, SettingTheAppsServersLoadsNoLibcurl) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        HttpClient client(kit::RunLoop::main());
        client.setBaseUrl("https://api.lanzhi.test/app/");
        client.setCdnUrl("https://cdn.lanzhi.test/");
        std::_Exit(kit::curlLibraryLoaded() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
