/*
 * Turns a JSON string or number into text and compares it with typed input; null, booleans, arrays
 * and objects match nothing, not even empty input.
 */
#include "screen/ReceivedCode.h"

#include "kit/foundation/Text.h"
#include "kit/foundation/Value.h"

namespace lz {

std::optional<std::string> ReceivedCode::text(const std::optional<kit::Json>& sent) {
  if (!sent || !(sent->is_string() || sent->is_number())) return std::nullopt;
  return kit::value::description(*sent);
}

bool ReceivedCode::matchesIgnoringCase(const std::string& typed, const std::optional<kit::Json>& sent) {
  auto code = text(sent);
  return code && kit::text::equalsCaseInsensitive(typed, *code);
}

}  // namespace lz
