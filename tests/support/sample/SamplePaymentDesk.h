#pragma once
// The sample's stand-in payment provider: where the app's Alipay and WeChat Pay stand-ins say
// that a person confirmed a payment (sdk::PaymentService), as a provider's notification
// reaches a real server. Only then does a top-up reach the balance; a payment cancelled or
// failed in the stand-in's sheet never comes here and moves no money.
//
//   POST <root>/provider/alipay   order=<the order text the server signed>
//   POST <root>/provider/weixin   prepayid=<the prepay id>&partnerid=<the merchant>
//
// Answers "success" when the payment was taken (again for one already taken, which is not
// credited twice), "fail" for a trade the server never asked for or a top-up that no longer
// fits the balance.
#include "SampleState.h"
#include "support/TestServer.h"

#include <string>

namespace lz::test {

class SamplePaymentDesk {
 public:
  static constexpr const char* kPath = "/provider/";
  static constexpr const char* kTaken = "success";
  static constexpr const char* kRefused = "fail";

  // The partner page's coin purchase, a payment the provider may be asked to take.
  static void plant(SampleState& state);
  static std::string alipayNotice(SampleState& state, const TestServer::Request& request);
  static std::string weChatNotice(SampleState& state, const TestServer::Request& request);
  // Takes the payment of the trade: a top-up reaches its agent's balance once.
  static std::string settle(SampleState& state, const std::string& tradeNo);
};

}  // namespace lz::test
