#pragma once
// The response to a pay request: its code is WeChatResponse::kSuccess when paid,
// kUserCancel when the user cancelled.
#include "sdk/WeChatResponse.h"

#include <string>

namespace sdk {

class WeChatPayResponse : public WeChatResponse {
 public:
  explicit WeChatPayResponse(int errCode = kSuccess, std::string returnKey = {}, std::string errStr = {});
  ~WeChatPayResponse() override;

  const std::string& returnKey() const { return returnKey_; }

 private:
  std::string returnKey_;
};

}  // namespace sdk
