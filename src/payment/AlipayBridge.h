#pragma once
// The bridge between the app and the Alipay client. Returning URLs reach it after the WeChat
// bridge. For now no payment is started through it, so a returning URL finds nothing waiting
// and has no effect.
#include <string>

namespace lz {

class AlipayBridge {
 public:
  // Only URLs whose host is "safepay" are Alipay's results; any other is ignored.
  static void zqAdd_handleOpenURL(const std::string& url);
};

}  // namespace lz
