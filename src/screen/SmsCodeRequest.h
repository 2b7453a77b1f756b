#pragma once
// Asking the server for an SMS code to the number typed on a screen: a number that is not 11
// characters long is refused with "请输入正确的手机号" and nothing is sent; otherwise the code
// field takes the focus, "发送中..." shows while the request runs and every reply goes to
// `answered`; a request that fails shows "网络出错了！".
//
//   SmsCodeRequest::send<GetVerifyCodeApi>(*this, *verifyTextField(), phone,
//       [](RegisterViewController& self, GetVerifyCodeApi& api) { self.verifyCodeAnswered(api); });
#include "kit/ui/TextField.h"
#include "screen/Road.h"

#include <memory>
#include <string>

namespace lz {

class SmsCodeRequest {
 public:
  template <class Api, class Screen, class Answered>
  static void send(Screen& screen, kit::TextField& codeField, const std::string& phone, Answered answered) {
    if (!acceptsPhone(phone)) return;
    codeField.becomeFirstResponder();
    road(screen, std::make_shared<Api>(phone))
        .progress("发送中...")
        .onReply(std::move(answered))
        .failureMessage("网络出错了！")
        .start();
  }

 private:
  // Tells a number of the wrong length.
  static bool acceptsPhone(const std::string& phone);
};

}  // namespace lz
