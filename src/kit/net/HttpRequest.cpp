#include "kit/net/HttpRequest.h"

#include "kit/net/HttpClient.h"

namespace kit {

HttpRequest::HttpRequest(std::string url, HttpMethod method, std::optional<HttpArguments> arguments)
    : url_(std::move(url)), method_(method), arguments_(std::move(arguments)) {}

void HttpRequest::start(Callback success, Callback failure) {
  start(HttpClient::shared(), std::move(success), std::move(failure));
}

void HttpRequest::start(HttpClient& client, Callback success, Callback failure) {
  // The client keeps the request alive while it runs, so it must be shared-owned.
  HttpRequestPtr self = weak_from_this().lock();
  if (!self) return;
  client.start(self, std::move(success), std::move(failure));
}

}  // namespace kit
