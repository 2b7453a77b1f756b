#pragma once
// Stand-in for the Alipay mobile-payment client. It records the order strings it is asked to
// pay and the result URLs it is asked to process.
//
// With a presenter (the program installs ServiceSheet), a payment shows the person what is
// paid (the order's "subject" and "total_fee") with "确认支付", "取消" and "支付失败", and the
// pay callback gets the result as the client reports it: "resultStatus" 9000 with the order
// and success="true" in "result" once the provider took the confirmed payment
// (PaymentService), 6001 when cancelled, 4000 when it failed or the provider refused it.
// Without a presenter (tests) the result dictionaries are decided through the simulate...
// operations, which the app itself never calls; until then a payment simply waits, as one
// does while the user is in the Alipay app.
#include "kit/foundation/Json.h"
#include "sdk/ServicePrompt.h"

#include <functional>
#include <utility>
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
  // Who asks the person about a payment; none: a payment waits for simulatePaymentResult.
  void setPresenter(ServicePresenter presenter) { presenter_ = std::move(presenter); }

  static constexpr const char* kPaidStatus = "9000";
  static constexpr const char* kCancelledStatus = "6001";
  static constexpr const char* kFailedStatus = "4000";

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
  // What the person is asked about an order text: its "subject" and "total_fee" (quotes
  // removed; the amount as "¥<fee>").
  static ServicePrompt promptFor(const std::string& orderString);

  // Tests only: report `result` to the waiting payment's callback, or to the standby callback
  // of the last processed URL. False when nothing waits there.
  bool simulatePaymentResult(const kit::Json& result);
  bool simulateStandbyResult(const kit::Json& result);

 private:
  void answered(unsigned long long payment, const std::string& orderString, ServiceAnswer answer);
  void reportTo(unsigned long long payment, const kit::Json& result);

  ServicePresenter presenter_;
  // Which payment waits: an answer for one that a later payment replaced is dropped.
  unsigned long long waitingPayment_ = 0;
  std::vector<Payment> payments_;
  std::vector<std::string> processedUrls_;
  ResultCallback paymentCallback_;
  ResultCallback standbyCallback_;
};

}  // namespace sdk
