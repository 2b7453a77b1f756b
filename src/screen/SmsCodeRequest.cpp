/*
 * Gates a send on length alone, counted in UTF-16 units, so eleven letters pass as well as digits.
 */
#include "screen/SmsCodeRequest.h"

#include "kit/foundation/Text.h"
#include "screen/MessageShowView.h"
#include "screen/PageStyle.h"

namespace lz {

bool SmsCodeRequest::acceptsPhone(const std::string& phone) {
  if (kit::text::utf16Length(phone) == PageStyle::kPhoneLength) return true;
  MessageShowView::showMessage("请输入正确的手机号");
  return false;
}

}  // namespace lz
