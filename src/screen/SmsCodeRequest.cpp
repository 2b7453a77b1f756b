#include "screen/SmsCodeRequest.h"

#include "kit/foundation/Text.h"
#include "screen/MessageShowView.h"

namespace lz {

bool SmsCodeRequest::acceptsPhone(const std::string& phone) {
  if (kit::text::utf16Length(phone) == 11) return true;
  MessageShowView::showMessage("请输入正确的手机号");
  return false;
}

void SmsCodeRequest::failed() {
  MessageShowView::showMessage("网络出错了！");
  ProgressHUD::sharedInstance().dismiss();
}

}  // namespace lz
