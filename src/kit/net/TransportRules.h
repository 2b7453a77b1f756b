#pragma once
// The rules every exchange of ours follows, shared by the asynchronous client and the
// synchronous request: which URLs may be used, the libcurl options that hold for all
// transfers, and how a finished transfer becomes an HttpResponse.
#include "kit/net/HttpResponse.h"

#include <curl/curl.h>

#include <string>
#include <string_view>
#include <vector>

namespace kit {

class TransportRules {
 public:
  static constexpr std::size_t kMaxBodyBytes = 64u * 1024u * 1024u;

  // Initialises libcurl once per process.
  static void initialiseLibrary();

  // None when the URL may be fetched; BadUrl when it is not http(s) or does not parse;
  // InsecureUrl for plain http to a host other than 127.0.0.1, ::1 or localhost.
  static HttpResponse::Failure check(const std::string& url);
  static bool isLoopbackHost(std::string_view host);

  // The options of every transfer: URL, protocols, TLS verification, redirects (https only),
  // time-out, no proxy for loopback, no signals, the body collected into `sink`.
  // `headers` must outlive the transfer.
  static void apply(CURL* easy, const std::string& url, double timeoutSeconds, std::string* sink, curl_slist* headers,
                    curl_slist* resolve);

  // Status, content type and JSON of a finished transfer whose outcome was `code`.
  static HttpResponse responseFor(CURL* easy, CURLcode code, std::string body);

  // Whether the content type (parameters ignored, any case) is one served as JSON.
  static bool isJsonContentType(std::string_view contentType);

  // "Expect:" switches off libcurl's own "Expect: 100-continue" on large bodies.
  static curl_slist* noExtraHeaders();
  static curl_slist* toList(const std::vector<std::string>& lines);
};

}  // namespace kit
