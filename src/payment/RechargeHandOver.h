#pragma once
// What both top-up screens do with a successful "payOrder" reply: the server-signed "pay"
// goes to the chosen channel's hand-over ("alipay": the order text to the Alipay helper;
// "weixin": the WeChat pay fields to the WeChat bridge), and the completion learns once
// whether the payment went through.
#include "kit/foundation/Json.h"

#include <functional>
#include <string>

namespace lz {

class RechargeHandOver {
 public:
  enum class Outcome {
    HandedOver,   // the completion runs when the payment service reports
    NoPay,        // the reply's "pay" is missing or not of the channel's kind: nothing handed over
    NoSuchChannel,  // neither "alipay" nor "weixin": nothing happens
  };

  static Outcome handOver(const std::string& payType, const kit::Json& result, std::function<void(bool)> completion);
};

}  // namespace lz
