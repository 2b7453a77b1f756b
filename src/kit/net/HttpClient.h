#pragma once
// The HTTP client: libcurl's multi interface driven by the main run loop (socket watches and
// a monotonic timer), so no thread of ours runs and the loop never blocks on the network.
//
// - At most kMaxConcurrentTransfers exchanges run at once; later ones wait in order.
// - GET: arguments go into the query after "&" when the URL already has one, after "?"
//   otherwise. POST: form-encoded body, or multipart (arguments as fields, then the body
//   builder's parts) when the request's builder is not empty. Keys and values are
//   percent-encoded.
// - Time-out per exchange (60 s unless set otherwise); no extra headers, no cache, no retry.
// - Success is a status of 200-299; anything else, or no response, is a failure.
// - TLS peer and host verification on. Plain http only to 127.0.0.1, ::1 and localhost; any
//   other http URL fails before a connection is made.
// - Nothing is logged.
#include "kit/net/HttpRequest.h"

#include <memory>
#include <string>
#include <vector>

namespace kit {

class RunLoop;

class HttpClient {
 public:
  static constexpr int kMaxConcurrentTransfers = 4;
  static constexpr double kDefaultTimeoutSeconds = 60;

  // The client of the main run loop, used by HttpRequest::start.
  static HttpClient& shared();

  explicit HttpClient(RunLoop& loop);
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Global configuration, set at start-up.
  void setBaseUrl(std::string url) { baseUrl_ = std::move(url); }
  const std::string& baseUrl() const { return baseUrl_; }
  void setCdnUrl(std::string url) { cdnUrl_ = std::move(url); }
  const std::string& cdnUrl() const { return cdnUrl_; }
  void setTimeoutSeconds(double seconds) { timeoutSeconds_ = seconds; }
  double timeoutSeconds() const { return timeoutSeconds_; }

  // Queues the request; its callbacks run on the loop once it is over.
  void start(const HttpRequestPtr& request, HttpRequest::Callback success, HttpRequest::Callback failure);

  // The URL the request goes to: the base URL applied and, for GET, the query added.
  std::string resolvedUrl(const HttpRequest& request) const;

  std::size_t runningCount() const;
  std::size_t waitingCount() const;
  bool isIdle() const { return runningCount() == 0 && waitingCount() == 0; }

  // Drops every running and waiting exchange without calling its callbacks, and closes the
  // connections kept alive (between tests).
  void cancelAll();

  // Test hook: libcurl "host:port:address" entries that resolve names without DNS.
  void setResolveOverrides(std::vector<std::string> entries);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string baseUrl_;
  std::string cdnUrl_;
  double timeoutSeconds_ = kDefaultTimeoutSeconds;
};

}  // namespace kit
