#pragma once
// Paying a server-signed order string through the Alipay client, as both order helpers do:
// the string goes to the client unchanged with the app's return scheme "YX", and the
// client's result becomes one success flag. A payment went through only when "resultStatus"
// is the text "9000" and the "result" pairs (quotes removed) hold "success" = "true".
#include "kit/foundation/Json.h"

#include <functional>
#include <optional>
#include <string>

namespace lz {

class AlipayPayment {
 public:
  static constexpr const char* kReturnScheme = "YX";
  // The parsed result pairs and true on success; the client's result unchanged and false
  // otherwise.
  using Completion = std::function<void(const kit::Json& result, bool success)>;

  // Starts the payment and returns; `completion` runs once, when the client reports.
  static void pay(const std::string& orderString, Completion completion);
  // The result pairs of a successful result dictionary; nothing for any other.
  static std::optional<kit::Json> successPairs(const kit::Json& result);
};

}  // namespace lz
