#pragma once
// A local HTTP server for tests: listens on 127.0.0.1 at an ephemeral port on its own
// threads, answers scripted replies per method and path, and records every request it gets.
// All members are thread-safe; the client under test runs on the main loop meanwhile.
//
//   lz::test::TestServer server;
//   server.replyJson("GET", "/api/orderInfo", {{"done", true}});
//   kit::HttpClient::shared().setBaseUrl(server.url("/api/"));
//   ... start a request ...
//   ASSERT_TRUE(server.waitForRequests(1));
//   EXPECT_EQ(server.lastRequest()->queryValue("token"), "t");
#include "kit/foundation/Json.h"

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class ContentReader;
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace lz::test {

class TestServer {
 public:
  using Pairs = std::vector<std::pair<std::string, std::string>>;

  struct Reply {
    int status = 200;
    std::string contentType = "application/json";
    std::string body;
    double delaySeconds = 0;  // waited on the server's thread before answering
    Pairs headers = {};       // further header fields (a redirect's Location)
    // When positive, the body goes out one byte at a time, this many seconds apart.
    double dripSecondsPerByte = 0;
    // When set, the body goes out in chunks (no length announced), as a page made on the fly.
    bool chunked = false;
    // When set, the reply waits (after the request is recorded) until releaseHeld(): how a
    // test makes one reply come after another without leaning on the clock.
    bool held = false;

    Reply heldIf(bool hold) const {
      Reply copy = *this;
      copy.held = hold;
      return copy;
    }
  };

  struct Part {
    std::string name;
    std::string fileName;     // empty for a plain field
    std::string contentType;  // empty when the part had none
    std::string data;
  };

  struct Request {
    std::string method;
    std::string path;    // without the query
    std::string target;  // path and query as sent
    Pairs query;         // decoded, in the order sent
    Pairs form;          // decoded fields of an x-www-form-urlencoded body
    std::vector<Part> parts;  // parts of a multipart/form-data body, in the order sent
    Pairs headers;
    std::string body;    // raw body (empty for multipart: see parts)

    // The first value of the key, or nothing.
    std::optional<std::string> queryValue(const std::string& key) const;
    std::optional<std::string> formValue(const std::string& key) const;
    std::optional<std::string> header(const std::string& name) const;  // case-insensitive
    const Part* part(const std::string& name) const;
  };

  using Handler = std::function<Reply(const Request&)>;

  // The largest bodies taken, as a real server bounds them: a multipart upload (pictures) and
  // any other body (a form). A larger one is refused with 413, by its declared length before
  // any of it is kept or, sent in chunks, as it passes the limit; what is on its way is read
  // and dropped, so that the connection stays in step.
  static constexpr std::size_t kMaxUploadBytes = 8 * 1024 * 1024;
  static constexpr std::size_t kMaxFormBytes = 1024 * 1024;

  // Starts listening; a failure to bind fails the current test.
  TestServer();
  // An https server under a certificate of its own made for `hostNames`: point the names at
  // 127.0.0.1 (HttpClient::setResolveOverrides with resolveEntries()) and have the client
  // trust certificatePem().
  explicit TestServer(std::vector<std::string> hostNames);
  ~TestServer();
  TestServer(const TestServer&) = delete;
  TestServer& operator=(const TestServer&) = delete;

  int port() const { return port_; }
  // "http://127.0.0.1:<port>" followed by `path` (which should begin with "/"); for an https
  // server "https://<name>:<port>..." with the first of its names.
  std::string url(const std::string& path = "/") const;
  std::string url(const std::string& hostName, const std::string& path) const;
  // The certificate of an https server (empty for plain http), and "name:port:127.0.0.1"
  // for each of its names.
  const std::string& certificatePem() const { return certificatePem_; }
  std::vector<std::string> resolveEntries() const;

  // Scripts the reply to `method` ("GET", "POST", ...) on `path` (no query). A later script
  // for the same method and path replaces the earlier one. Unscripted requests get 404.
  void reply(const std::string& method, const std::string& path, Reply reply);
  void replyJson(const std::string& method, const std::string& path, const kit::Json& body, int status = 200);
  void handle(const std::string& method, const std::string& path, Handler handler);
  // Answers `method` on every path that begins with `pathPrefix` and has no handler of its
  // own (the longest prefix wins).
  void handleUnder(const std::string& method, const std::string& pathPrefix, Handler handler);
  // Whether requests are recorded (on by default); a long-running server may stop keeping them.
  void setRecording(bool recording);

  // While held, replies wait (after the request is recorded) until released; release(n)
  // lets n waiting or future replies go, releaseAll() ends the hold.
  void hold();
  void release(std::size_t count = 1);
  void releaseAll();
  // Lets the replies scripted as `held` that wait now go (releaseAll() does too); later
  // ones wait again.
  void releaseHeld();
  // How many held replies wait now.
  std::size_t heldCount() const;
  // How many dripping replies found their connection closed by the client before their last
  // byte (a transfer cancelled mid-way), and a wait on the main loop for `count` of them.
  std::size_t cutCount() const;
  bool waitForCuts(std::size_t count, double timeoutSeconds = 30);

  std::vector<Request> requests() const;
  std::size_t requestCount() const;
  std::optional<Request> lastRequest() const;
  std::vector<Request> requestsTo(const std::string& path) const;
  void clearRequests();

  // Turns the main run loop until `count` requests in all have arrived or `timeoutSeconds`
  // pass; answers whether they did. receivedPredicate gives the same test for runUntil.
  // The time limit only ends a test that is failing anyway: it is generous, so that a
  // loaded machine does not fail a sound test.
  bool waitForRequests(std::size_t count, double timeoutSeconds = 30);
  std::function<bool()> receivedPredicate(std::size_t count) const;
  // The same for the requests to one path (no query): what a test waits for before it sends
  // a request that must reach the server after this one.
  bool waitForRequestsTo(const std::string& path, std::size_t count, double timeoutSeconds = 30);

 private:
  void listen();
  void receive(const httplib::Request& raw, httplib::Response& res, const httplib::ContentReader& reader);
  void route(const httplib::Request& raw, std::string body, std::vector<Part> parts, httplib::Response& res);
  void drip(const Reply& reply, httplib::Response& res);
  static void sendChunked(Reply reply, httplib::Response& res);
  Reply replyFor(const Request& request);
  bool waitForRelease();
  bool waitForHeldRelease(std::size_t generation);
  void jitter() const;
  bool sleepUnlessStopping(double seconds);

  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
  std::vector<std::string> hostNames_;
  std::string certificatePem_;

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::map<std::pair<std::string, std::string>, Handler> handlers_;
  std::map<std::pair<std::string, std::string>, Handler> prefixHandlers_;
  bool recording_ = true;
  std::vector<Request> requests_;
  bool holding_ = false;
  std::size_t released_ = 0;
  bool stopping_ = false;
  std::size_t heldGeneration_ = 0;  // moves on with every release of the held replies
  std::size_t heldWaiting_ = 0;
  std::size_t cuts_ = 0;
  // Test-only delay before each request is recorded (LANZHI_TEST_SERVER_JITTER_MS): shuffles
  // the arrival of requests sent at once, to find tests that lean on their order.
  int jitterMilliseconds_ = 0;
};

}  // namespace lz::test
