#pragma once
// The SMS code a server reply carried, in the text form the phone compares: a text as sent
// (leading zeros kept), a number in its decimal form. Anything else, or no reply yet, is no
// code, and no code matches anything typed.
#include "kit/foundation/Json.h"

#include <optional>
#include <string>

namespace lz {

class ReceivedCode {
 public:
  static std::optional<std::string> text(const std::optional<kit::Json>& sent);
  // The typed code equals the received one when letter case is ignored.
  static bool matchesIgnoringCase(const std::string& typed, const std::optional<kit::Json>& sent);
};

}  // namespace lz
