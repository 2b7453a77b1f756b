/*
 * Runs one HTTP exchange to its end on the calling thread, following redirects itself with a fresh
 * libcurl handle for each hop. TransportRules decides whether the URL may be used, which redirects
 * are followed and how the last transfer becomes a response. The time-out covers all hops
 * together.
 */
#include "kit/net/SynchronousRequest.h"

#include "kit/foundation/Clock.h"
#include "kit/net/CurlLibrary.h"
#include "kit/net/TransportRules.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>

namespace kit {

namespace {

struct Hop {
  std::string url;
  std::string method;
  bool sendsBody = false;
};

}  // namespace

std::optional<HttpResponse> SynchronousRequest::send(const std::string& url, const std::string& method,
                                                     const Headers& headers, const std::string& body,
                                                     double timeoutSeconds) {
  if (TransportRules::check(url) != HttpResponse::Failure::None) return std::nullopt;
  TransportRules::initialiseLibrary();

  std::vector<std::string> lines{"Expect:"};
  for (const auto& [name, value] : headers) lines.push_back(name + ": " + value);
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headerList(TransportRules::toList(lines),
                                                                         &curl_slist_free_all);
  const double startedAt = Clock::monotonic();
  // A POST with an empty body still counts as sending one, so its length goes out as 0.
  Hop hop{url, method, !body.empty() || method != "GET"};
  for (int redirects = 0;; ++redirects) {
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> easy(curl_easy_init(), &curl_easy_cleanup);
    if (!easy) return std::nullopt;
    BodySink received;
    TransferLimits limits;
    // Each hop gets what is left: of 10 seconds, a first hop of 4 leaves 6. The floor keeps a
    // spent budget from turning zero or negative.
    limits.timeoutSeconds = std::max(0.001, timeoutSeconds - (Clock::monotonic() - startedAt));
    TransportRules::apply(easy.get(), hop.url, limits, &received, headerList.get(), nullptr);
    curl_easy_setopt(easy.get(), CURLOPT_CUSTOMREQUEST, hop.method.c_str());
    if (hop.sendsBody) {
      curl_easy_setopt(easy.get(), CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
      // The size must be set before this call, which copies that many bytes; without it the body
      // would end at its first zero byte.
      curl_easy_setopt(easy.get(), CURLOPT_COPYPOSTFIELDS, body.c_str());
    }
    const CURLcode code = curl_easy_perform(easy.get());
    if (code != CURLE_OK) return std::nullopt;
    // After five redirects followed, the sixth reply is returned as it is, even if it redirects
    // again.
    if (redirects < TransportRules::kMaxRedirects) {
      if (auto redirect = TransportRules::redirectFor(easy.get(), code, hop.url, hop.sendsBody)) {
        hop.url = redirect->url;
        if (!redirect->keepsMethod) hop = Hop{hop.url, "GET", false};
        continue;
      }
    }
    return TransportRules::responseFor(easy.get(), code, std::move(received));
  }
}

}  // namespace kit
