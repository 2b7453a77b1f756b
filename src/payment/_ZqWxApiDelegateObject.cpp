#include "payment/_ZqWxApiDelegateObject.h"

#include "payment/WeChatPayBridge.h"
#include "sdk/WeChatPayResponse.h"

#include <utility>

namespace lz {

std::shared_ptr<_ZqWxApiDelegateObject> _ZqWxApiDelegateObject::zq_objectWithConfig(
    BridgeSlots::PayCompletion config) {
  auto object = std::make_shared<_ZqWxApiDelegateObject>();
  object->setConfig(std::move(config));
  return object;
}

void _ZqWxApiDelegateObject::onResp(const sdk::WeChatResponse& response) {
  if (dynamic_cast<const sdk::WeChatPayResponse*>(&response)) _zq_handlePayResq(response);
}

void _ZqWxApiDelegateObject::_zq_handlePayResq(const sdk::WeChatResponse& response) {
  if (!config_) return;
  // Both are emptied before the completion runs, so one that pays again keeps its own.
  BridgeSlots::PayCompletion completion = std::exchange(config_, nullptr);
  WeChatPayBridge::_zqAdd_saveValueWithKey(WeChatPayBridge::kCallbackConfigKey, BridgeSlots::Value());
  completion(response.errCode() == sdk::WeChatResponse::kSuccess);
}

}  // namespace lz
