#include "sdk/AlipayClient.h"

#include <utility>

namespace sdk {
namespace {

// Runs a waiting callback once; it is taken out first because it may start another payment.
bool report(AlipayClient::ResultCallback& waiting, const kit::Json& result) {
  if (!waiting) return false;
  auto callback = std::exchange(waiting, nullptr);
  callback(result);
  return true;
}

}  // namespace

AlipayClient& AlipayClient::shared() {
  static AlipayClient client;
  return client;
}

void AlipayClient::reset() { *this = AlipayClient(); }

void AlipayClient::payOrder(const std::string& orderString, const std::string& fromScheme,
                            ResultCallback callback) {
  payments_.push_back({orderString, fromScheme});
  paymentCallback_ = std::move(callback);
}

void AlipayClient::processOrderWithPaymentResult(const std::string& resultUrl, ResultCallback standbyCallback) {
  processedUrls_.push_back(resultUrl);
  standbyCallback_ = std::move(standbyCallback);
}

kit::Json AlipayClient::resultDictionary(const std::string& resultStatus, const std::string& result,
                                         const std::string& memo) {
  return kit::Json{{"resultStatus", resultStatus}, {"memo", memo}, {"result", result}};
}

bool AlipayClient::simulatePaymentResult(const kit::Json& result) { return report(paymentCallback_, result); }

bool AlipayClient::simulateStandbyResult(const kit::Json& result) { return report(standbyCallback_, result); }

}  // namespace sdk
