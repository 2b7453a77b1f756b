#pragma once
// One blocking exchange on the caller's thread, for the few helpers that wait for their
// reply. Same transport rules as HttpClient (TLS verification on, plain http only to
// loopback, nothing logged, no cache).
#include "kit/net/HttpResponse.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kit {

class SynchronousRequest {
 public:
  using Headers = std::vector<std::pair<std::string, std::string>>;

  // Sends `body` with `method` ("GET", "POST", ...) and the given header fields. Answers the
  // response whatever its status (json parsed as HttpClient does), or nothing when no
  // response came (refused, time-out, insecure or bad URL).
  static std::optional<HttpResponse> send(const std::string& url, const std::string& method,
                                          const Headers& headers, const std::string& body,
                                          double timeoutSeconds);
};

}  // namespace kit
