#pragma once
// The payment provider's side of the Alipay and WeChat Pay stand-ins. When a person confirms a
// payment in a stand-in's sheet, the provider tells the merchant's server that it was paid, as
// a real provider's notification does, before the app learns the result: the server credits
// a top-up or marks an order paid only then.
//
// Where that notification goes is the provider's own address (a setting the launcher passes,
// e.g. the sample server's stand-in provider at "http://127.0.0.1:<port>/provider/"): the
// notification is a form POST to "<address>alipay" with the order text ("order") or to
// "<address>weixin" with the prepay id and merchant ("prepayid", "partnerid"), under the
// client's transport rules. The provider took the payment when the reply is 2xx with the body
// "success". Without an address there is no provider behind the stand-in, and a confirmed
// payment counts as taken.
#include "kit/net/HttpRequest.h"

#include <functional>
#include <string>

namespace sdk {

class PaymentService {
 public:
  static constexpr const char* kAlipayChannel = "alipay";
  static constexpr const char* kWeChatChannel = "weixin";
  using Done = std::function<void(bool taken)>;

  static PaymentService& shared();
  // Back to the state of a fresh process (tests).
  void reset() { address_.clear(); }

  void setAddress(std::string address) { address_ = std::move(address); }
  const std::string& address() const { return address_; }

  // Tells the provider that the payer confirmed; `done` runs once, later, on the main loop
  // (at once without an address) with whether the provider took the payment.
  void confirm(const std::string& channel, kit::HttpArguments fields, Done done) const;

 private:
  std::string address_;
};

}  // namespace sdk
