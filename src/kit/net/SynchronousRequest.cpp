#include "kit/net/SynchronousRequest.h"

#include "kit/net/TransportRules.h"

#include <curl/curl.h>

#include <memory>

namespace kit {

std::optional<HttpResponse> SynchronousRequest::send(const std::string& url, const std::string& method,
                                                     const Headers& headers, const std::string& body,
                                                     double timeoutSeconds) {
  if (TransportRules::check(url) != HttpResponse::Failure::None) return std::nullopt;
  TransportRules::initialiseLibrary();

  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> easy(curl_easy_init(), &curl_easy_cleanup);
  if (!easy) return std::nullopt;
  std::vector<std::string> lines{"Expect:"};
  for (const auto& [name, value] : headers) lines.push_back(name + ": " + value);
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headerList(TransportRules::toList(lines),
                                                                         &curl_slist_free_all);
  std::string received;
  TransportRules::apply(easy.get(), url, timeoutSeconds, &received, headerList.get(), nullptr);
  curl_easy_setopt(easy.get(), CURLOPT_CUSTOMREQUEST, method.c_str());
  if (!body.empty() || method != "GET") {
    curl_easy_setopt(easy.get(), CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(easy.get(), CURLOPT_COPYPOSTFIELDS, body.c_str());
  }
  const CURLcode code = curl_easy_perform(easy.get());
  if (code != CURLE_OK) return std::nullopt;
  return TransportRules::responseFor(easy.get(), code, std::move(received));
}

}  // namespace kit
