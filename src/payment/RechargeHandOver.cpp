/*
 * Checks that a reply's "pay" has the form the chosen channel needs, then starts that channel's
 * payment and reports at once whether it was handed over.
 */
#include "payment/RechargeHandOver.h"

#include "kit/foundation/Value.h"
#include "payment/PayOrderHelper.h"
#include "payment/WeChatPayBridge.h"

#include <utility>

namespace lz {

// HandedOver does not mean paid: that answer comes later through the completion. With the other
// two outcomes the completion is not called, so the caller has to react to the return value.
RechargeHandOver::Outcome RechargeHandOver::handOver(const std::string& payType, const kit::Json& result,
                                                     std::function<void(bool)> completion) {
  const kit::Json& pay = kit::field(result, "pay");
  if (payType == "alipay") {
    if (!pay.is_string()) return Outcome::NoPay;
    PayOrderHelper::alipayForOrder(pay.get<std::string>(),
                                   [completion = std::move(completion)](const kit::Json&, bool paid) {
                                     // Calling an empty std::function throws, hence the check; the
                                     // result pairs are dropped and only the paid flag goes on.
                                     if (completion) completion(paid);
                                   });
    return Outcome::HandedOver;
  }
  if (payType == "weixin") {
    if (!pay.is_object()) return Outcome::NoPay;
    // Holds a reference into the reply, which is fine because it is used only before this function
    // returns.
    auto text = [&pay](const char* key) { return kit::value::description(kit::field(pay, key)); };
    WeChatPayBridge::zqAdd_senPayRequsetWithAppID(text("appid"), text("partnerid"), text("prepayid"),
                                                  text("noncestr"), text("timestamp"), text("packagename"),
                                                  text("sign"), std::move(completion));
    return Outcome::HandedOver;
  }
  return Outcome::NoSuchChannel;
}

}  // namespace lz
