#pragma once
// A response the WeChat app sends back with a returning URL. Pay responses are the
// WeChatPayResponse kind; any other kind is a plain WeChatResponse.
#include <string>

namespace sdk {

class WeChatResponse {
 public:
  static constexpr int kSuccess = 0;
  static constexpr int kCommonError = -1;
  static constexpr int kUserCancel = -2;
  static constexpr int kSentFail = -3;
  static constexpr int kAuthDeny = -4;
  static constexpr int kUnsupported = -5;

  explicit WeChatResponse(int errCode = kSuccess, std::string errStr = {});
  virtual ~WeChatResponse();

  int errCode() const { return errCode_; }
  const std::string& errStr() const { return errStr_; }

 private:
  int errCode_;
  std::string errStr_;
};

}  // namespace sdk
