#pragma once
// Receives the WeChat client's response for one returning URL on behalf of the WeChat bridge:
// a pay response tells the pending completion whether the payment went through (code 0) and
// empties the bridge's slot; a response of another kind is ignored.
#include "payment/BridgeSlots.h"
#include "sdk/WeChatResponseDelegate.h"

#include <memory>

namespace lz {

class _ZqWxApiDelegateObject : public sdk::WeChatResponseDelegate {
 public:
  static std::shared_ptr<_ZqWxApiDelegateObject> zq_objectWithConfig(BridgeSlots::PayCompletion config);

  const BridgeSlots::PayCompletion& config() const { return config_; }
  void setConfig(BridgeSlots::PayCompletion config) { config_ = std::move(config); }

  void onResp(const sdk::WeChatResponse& response) override;
  void _zq_handlePayResq(const sdk::WeChatResponse& response);

 private:
  BridgeSlots::PayCompletion config_;
};

}  // namespace lz
