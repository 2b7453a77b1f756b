#pragma once
// Digests, JSON text and a blocking JSON exchange for the older client-side prepay code.
#include "kit/foundation/Json.h"

#include <optional>
#include <string>

namespace lz {

class TenpayUtil {
 public:
  static constexpr double kTimeoutSeconds = 5;

  // MD5 in 32 upper-case hex digits; SHA-1 in 40 lower-case ones.
  static std::string md5(const std::string& text);
  static std::string sha1(const std::string& text);
  // One blocking exchange with a text/json body; the reply parsed as JSON, or nothing when
  // no reply came or it is not JSON.
  static std::optional<kit::Json> httpSendJson(const std::string& url, const std::string& method,
                                               const std::string& data);
  // The value as indented JSON text.
  static std::string toJson(const kit::Json& object);
};

}  // namespace lz
