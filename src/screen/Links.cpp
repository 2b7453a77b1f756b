/*
 * Builds telephone and QQ addresses from percent-encoded values, and opens a QQ chat through the
 * application or falls back to a notice.
 */
#include "screen/Links.h"

#include "kit/foundation/Text.h"
#include "kit/ui/Application.h"
#include "screen/NoticeAlert.h"

namespace lz {

std::string Links::telephone(const std::string& number) { return "tel://" + kit::text::percentEncode(number); }

std::string Links::qqChat(const std::string& qq) {
  return "mqq://im/chat?chat_type=wpa&uin=" + kit::text::percentEncode(qq) + "&version=1&src_type=web";
}

void Links::openQQChat(const std::string& qq) {
  auto& application = kit::Application::sharedApplication();
  const std::string chat = qqChat(qq);
  // On a refusal openURL is not called, and the notice gives the number as received, unencoded.
  if (application.canOpenURL(chat)) {
    application.openURL(chat);
    return;
  }
  NoticeAlert::show("跳转失败，请加手动加QQ：" + qq);
}

}  // namespace lz
