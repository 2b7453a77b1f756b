#pragma once
// Addresses the app opens with a value from the server in them: the phone dialler and QQ
// chat. The value is percent-encoded, so no value adds or changes a part of the address; the
// dialler and QQ see the same number.
#include <string>

namespace lz {

class Links {
 public:
  // "tel://%@"
  static std::string telephone(const std::string& number);
  // "mqq://im/chat?chat_type=wpa&uin=%@&version=1&src_type=web"
  static std::string qqChat(const std::string& qq);
  // Opens the QQ chat with `qq`, or, where QQ cannot open it, says to add the number by hand.
  static void openQQChat(const std::string& qq);
};

}  // namespace lz
