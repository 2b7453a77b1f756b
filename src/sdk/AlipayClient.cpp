/*
 * Carries a payment from an order string to one result dictionary. payOrder records and numbers it
 * and asks the presenter; the person's answer comes back through answered, which reports a cancel
 * or failure directly and passes a confirmation to PaymentService first. Both routes end in
 * reportTo, which compares the payment's number with the waiting one. Callbacks are emptied before
 * they run, so each gets at most one result.
 */
#include "sdk/AlipayClient.h"

#include "sdk/PaymentService.h"

#include <algorithm>
#include <utility>

namespace sdk {
namespace {

constexpr kit::Color kAlipayBlue = kit::Color::rgb(22, 119, 255);

// Numbers payments across resets, so an answer never reaches a later payment.
unsigned long long nextPaymentNumber = 0;

// A field of an order text of pairs `key="value"` joined by "&"; "" when it has none.
std::string orderField(const std::string& orderString, const std::string& key) {
  std::size_t start = 0;
  while (start <= orderString.size()) {
    // With no further "&", find gives npos and min turns it into the text's end; start then passes
    // the size and the loop stops.
    const std::size_t end = std::min(orderString.find('&', start), orderString.size());
    // For subject="A"&total_fee="10.00" the first piece ends at 11 and the second starts at 12;
    // asked for total_fee, it yields 10.00.
    const std::string piece = orderString.substr(start, end - start);
    const std::size_t equals = piece.find('=');
    if (equals != std::string::npos && piece.compare(0, equals, key) == 0 && equals == key.size()) {
      std::string value = piece.substr(equals + 1);
      // Quotes are removed only as a pair; the size test keeps a lone quote from counting as both
      // ends.
      if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
      return value;
    }
    start = end + 1;
  }
  return {};
}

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

// Also drops the presenter and both callbacks. nextPaymentNumber lies outside the object and keeps
// counting, so late answers to earlier payments match nothing.
void AlipayClient::reset() { *this = AlipayClient(); }

void AlipayClient::payOrder(const std::string& orderString, const std::string& fromScheme,
                            ResultCallback callback) {
  payments_.push_back({orderString, fromScheme});
  paymentCallback_ = std::move(callback);
  // Set before the presenter is called, because an answer given at once must already find its
  // number and callback in place.
  const unsigned long long payment = waitingPayment_ = ++nextPaymentNumber;
  if (!presenter_) return;
  presenter_(promptFor(orderString),
             [this, payment, orderString](ServiceAnswer answer) { answered(payment, orderString, answer); });
}

ServicePrompt AlipayClient::promptFor(const std::string& orderString) {
  ServicePrompt prompt;
  prompt.service = "支付宝";
  prompt.subject = orderField(orderString, "subject");
  const std::string fee = orderField(orderString, "total_fee");
  if (!fee.empty()) prompt.amount = "¥" + fee;
  prompt.confirmTitle = "确认支付";
  prompt.failTitle = "支付失败";
  prompt.accent = kAlipayBlue;
  return prompt;
}

void AlipayClient::answered(unsigned long long payment, const std::string& orderString, ServiceAnswer answer) {
  switch (answer) {
    case ServiceAnswer::Cancelled:
      reportTo(payment, resultDictionary(kCancelledStatus, "", "用户中途取消"));
      return;
    case ServiceAnswer::Failed:
      reportTo(payment, resultDictionary(kFailedStatus, "", "订单支付失败"));
      return;
    case ServiceAnswer::Confirmed:
      break;
  }
  // The number travels on into this callback, since another payment may replace this one while the
  // provider's reply is awaited.
  PaymentService::shared().confirm(PaymentService::kAlipayChannel, {{"order", orderString}},
                                   [this, payment, orderString](bool taken) {
                                     reportTo(payment, taken ? resultDictionary(kPaidStatus, orderString + "&success=\"true\"")
                                                             : resultDictionary(kFailedStatus, "", "订单支付失败"));
                                   });
}

void AlipayClient::reportTo(unsigned long long payment, const kit::Json& result) {
  // A repeated answer passes the number test but finds the callback already taken, so it does
  // nothing.
  if (payment == waitingPayment_) report(paymentCallback_, result);
}

void AlipayClient::processOrderWithPaymentResult(const std::string& resultUrl, ResultCallback standbyCallback) {
  processedUrls_.push_back(resultUrl);
  // Only stored here, replacing a standby callback that has not yet run.
  standbyCallback_ = std::move(standbyCallback);
}

kit::Json AlipayClient::resultDictionary(const std::string& resultStatus, const std::string& result,
                                         const std::string& memo) {
  return kit::Json{{"resultStatus", resultStatus}, {"memo", memo}, {"result", result}};
}

// Skips the number check: the result goes to whichever payment waits now.
bool AlipayClient::simulatePaymentResult(const kit::Json& result) { return report(paymentCallback_, result); }

bool AlipayClient::simulateStandbyResult(const kit::Json& result) { return report(standbyCallback_, result); }

}  // namespace sdk
