#pragma once
// One request object per exchange. A request says four things to the client: its path (or
// full URL), its method, its flat argument dictionary and, for uploads, a multipart body
// builder. Either set them on a plain HttpRequest or derive and override the four virtual
// accessors (the request layer does the latter).
//
// Started with a success and a failure callback; the client keeps the request alive until
// the callbacks have run, then drops the callbacks (so what they capture is released).
// Requests are created with std::make_shared and used on the main thread only.
#include "kit/net/HttpResponse.h"
#include "kit/net/MultipartFormData.h"

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

namespace kit {

class HttpClient;

enum class HttpMethod { Get, Post };

// Which slots of the client an exchange waits for. The screens' requests and the pictures (a
// page's, the image loader's) each have slots of their own, so a request never waits behind
// pictures, however many a page asks for; pictures have slots of their own per server.
enum class HttpLane { Requests, Pictures };

// A flat dictionary of text arguments in the order they are sent.
using HttpArguments = std::vector<std::pair<std::string, std::string>>;

class HttpRequest : public std::enable_shared_from_this<HttpRequest> {
 public:
  using Callback = std::function<void(HttpRequest&)>;
  // Appends the file part(s). An empty builder means "no body": the request goes as an
  // ordinary form POST.
  using MultipartBuilder = std::function<void(MultipartFormData&)>;

  HttpRequest() = default;
  explicit HttpRequest(std::string url, HttpMethod method = HttpMethod::Get,
                       std::optional<HttpArguments> arguments = std::nullopt);
  virtual ~HttpRequest() = default;
  HttpRequest(const HttpRequest&) = delete;
  HttpRequest& operator=(const HttpRequest&) = delete;

  // A path beginning with "http" is used unchanged; any other is appended to the client's
  // base URL by plain concatenation.
  virtual std::string requestUrl() const { return url_; }
  virtual HttpMethod requestMethod() const { return method_; }
  virtual std::optional<HttpArguments> requestArgument() const { return arguments_; }
  virtual MultipartBuilder constructingBodyBlock() const { return builder_; }

  void setRequestUrl(std::string url) { url_ = std::move(url); }
  void setRequestMethod(HttpMethod method) { method_ = method; }
  void setRequestArgument(std::optional<HttpArguments> arguments) { arguments_ = std::move(arguments); }
  void setConstructingBodyBlock(MultipartBuilder builder) { builder_ = std::move(builder); }

  // Which redirects the exchange follows: unless a check is set, every one the transport
  // rules allow; with one, only those to an address it answers true for. A redirect it
  // refuses ends the exchange with the redirect's own status (a failure).
  using RedirectCheck = std::function<bool(const std::string& url)>;
  void setRedirectCheck(RedirectCheck check) { redirectCheck_ = std::move(check); }
  const RedirectCheck& redirectCheck() const { return redirectCheck_; }

  // Who wants the outcome: once `owner` is asked to stop (usually a WorkOwner's token, the
  // owner gone or dropping its work, on the main loop's thread), the exchange is cancelled,
  // waiting or running, and its callbacks never run. Set before the request starts; unset,
  // the exchange is always wanted.
  void setOwner(std::stop_token owner) { owner_ = std::move(owner); }
  const std::stop_token& owner() const { return owner_; }
  // The client's slots the exchange waits for (Requests unless set).
  void setLane(HttpLane lane) { lane_ = lane; }
  HttpLane lane() const { return lane_; }

  // Starts the exchange on the shared client (or the given one). The callbacks run later on
  // the main loop, never inside start(). Starting a request that is still running, one whose
  // owner has already let go, or one not owned by a std::shared_ptr (the client could not
  // keep it alive), does nothing.
  void start(Callback success, Callback failure);
  void start(HttpClient& client, Callback success, Callback failure);

  bool isRunning() const { return running_; }

  // The outcome, valid once a callback runs.
  const HttpResponse& response() const { return response_; }
  long responseStatusCode() const { return response_.status; }
  const std::string& responseString() const { return response_.body; }
  // The body handed over whole, without a copy, to whoever keeps it (a page's text, a
  // picture's bytes for a worker to decode); responseString() is empty after. Taken in the
  // callback by the one who uses the body last.
  std::string takeResponseData() { return std::exchange(response_.body, std::string()); }
  // The parsed JSON reply, or nullptr when the body was not served as JSON or did not parse.
  const Json* responseJSONObject() const { return response_.json ? &*response_.json : nullptr; }

 private:
  friend class HttpClient;

  std::string url_;
  HttpMethod method_ = HttpMethod::Get;
  std::optional<HttpArguments> arguments_;
  MultipartBuilder builder_;
  RedirectCheck redirectCheck_;
  std::stop_token owner_;
  HttpLane lane_ = HttpLane::Requests;

  Callback success_;
  Callback failure_;
  HttpResponse response_;
  bool running_ = false;
};

using HttpRequestPtr = std::shared_ptr<HttpRequest>;

}  // namespace kit
