#pragma once
// Stand-in for the Alipay mobile-payment client. It records the order strings it is asked to
// pay and the result URLs it is asked to process, and talks to nothing outside the process.
// The result dictionaries it reports ("resultStatus", "result", "memo") are decided by tests
// through the simulate... operations, which the app itself never calls; until then a
// payment simply waits, as one does while the user is in the Alipay app.
#include "kit/foundation/Json.h"

#include <functional>
#include <string>
#include <vector>

namespace sdk {

class AlipayClient {
 public:
  using ResultCallback = std::function<void(const kit::Json& resultDictionary)>;

  struct Payment {
    std::string orderString;
    std::string scheme;
  };

  static AlipayClient& shared();
  // Back to the state of a fresh process (tests).
  void reset();

  // Pays a signed order string; `callback` gets the result dictionary once. Only one payment
  // waits at a time: a new one drops the callback of the one before.
  void payOrder(const std::string& orderString, const std::string& fromScheme, ResultCallback callback);
  // Processes a result URL by which the Alipay app returns; a result that no waiting payment
  // takes goes to `standbyCallback`, once.
  void processOrderWithPaymentResult(const std::string& resultUrl, ResultCallback standbyCallback);

  // What it was asked.
  const std::vector<Payment>& payments() const { return payments_; }
  const std::vector<std::string>& processedUrls() const { return processedUrls_; }
  bool hasWaitingPayment() const { return static_cast<bool>(paymentCallback_); }
  bool hasWaitingStandby() const { return static_cast<bool>(standbyCallback_); }

  // A result dictionary as the client reports it.
  static kit::Json resultDictionary(const std::string& resultStatus, const std::string& result,
                                    const std::string& memo = {});

  // Tests only: report `result` to the waiting payment's callback, or to the standby callback
  // of the last processed URL. False when nothing waits there.
  bool simulatePaymentResult(const kit::Json& result);
  bool simulateStandbyResult(const kit::Json& result);

 private:
  std::vector<Payment> payments_;
  std::vector<std::string> processedUrls_;
  ResultCallback paymentCallback_;
  ResultCallback standbyCallback_;
};

}  // namespace sdk
