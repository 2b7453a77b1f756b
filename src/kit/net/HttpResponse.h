#pragma once
// What one exchange with a server gave back.
#include "kit/foundation/Json.h"

#include <optional>
#include <string>

namespace kit {

struct HttpResponse {
  // Why an exchange reached the failure callback (None on success).
  enum class Failure {
    None,
    InsecureUrl,  // plain http to a host other than loopback: refused before any connection
    BadUrl,       // not an http(s) URL, or one that cannot be parsed
    Transport,    // no response: refused, reset, name not found, TLS failure
    TimedOut,     // no complete response within the time-out
    Status,       // a response whose status lies outside 200-299
    Malformed,    // a reply served as JSON that nests deeper than kit::kMaxJsonDepth
  };

  long status = 0;          // HTTP status; 0 when no response came
  // The address of the last hop, the one the reply came from after the redirects followed;
  // empty when the request was refused before any connection.
  std::string url;
  std::string contentType;  // as served, parameters included; empty when absent
  std::string body;
  // The body parsed as JSON when served as application/json, text/json or text/javascript
  // (parameters ignored) and parsable; absent otherwise.
  std::optional<Json> json;
  Failure failure = Failure::None;
  // The reply succeeded as far as the client receives (TransportRules::kMaxBodyBytes), where
  // its body was cut: it fails as Transport, with its status and the body that arrived.
  bool bodyCut = false;

  bool succeeded() const { return failure == Failure::None; }
};

}  // namespace kit
