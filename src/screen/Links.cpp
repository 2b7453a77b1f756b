#include "screen/Links.h"

#include "kit/foundation/Text.h"

namespace lz {

std::string Links::telephone(const std::string& number) { return "tel://" + kit::text::percentEncode(number); }

std::string Links::qqChat(const std::string& qq) {
  return "mqq://im/chat?chat_type=wpa&uin=" + kit::text::percentEncode(qq) + "&version=1&src_type=web";
}

}  // namespace lz
