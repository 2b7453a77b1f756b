#pragma once
// Asking the server for an SMS code to the number typed on a registration or recovery screen:
// a number that is not 11 characters long is refused with "请输入正确的手机号" and nothing is
// sent; otherwise the code field takes the focus, "发送中..." shows while the request runs and
// the reply goes to `answered`; a request that fails shows "网络出错了！".
#include "kit/net/HttpRequest.h"
#include "kit/ui/TextField.h"
#include "kit/ui/View.h"
#include "screen/ProgressHUD.h"

#include <functional>
#include <memory>
#include <string>

namespace lz {

class SmsCodeRequest {
 public:
  template <class Api>
  static void send(const std::shared_ptr<kit::View>& view, kit::TextField& codeField, const std::string& phone,
                   std::function<void(const Api&)> answered) {
    if (!acceptsPhone(phone)) return;
    codeField.becomeFirstResponder();
    ProgressHUD::sharedInstance().showInView(view, "发送中...");
    std::make_shared<Api>(phone)->start(
        [answered = std::move(answered)](kit::HttpRequest& request) {
          ProgressHUD::sharedInstance().dismiss();
          answered(static_cast<Api&>(request));
        },
        [](kit::HttpRequest&) { failed(); });
  }

 private:
  // Tells a number of the wrong length.
  static bool acceptsPhone(const std::string& phone);
  static void failed();
};

}  // namespace lz
