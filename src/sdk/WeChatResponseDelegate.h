#pragma once
// Receives the response that the WeChat client decodes from a returning URL, while the
// client handles that URL. Tell a pay response by
// dynamic_cast<const sdk::WeChatPayResponse*>(&response).
#include "sdk/WeChatResponse.h"

namespace sdk {

class WeChatResponseDelegate {
 public:
  virtual ~WeChatResponseDelegate() = default;
  virtual void onResp(const WeChatResponse& response) = 0;
};

}  // namespace sdk
