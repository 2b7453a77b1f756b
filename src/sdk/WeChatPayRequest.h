#pragma once
// A WeChat Pay request as the server signed it.
#include <cstdint>
#include <string>

namespace sdk {

struct WeChatPayRequest {
  std::string openID;  // the application id
  std::string partnerId;
  std::string prepayId;
  std::string nonceStr;
  std::uint32_t timeStamp = 0;
  std::string package;
  std::string sign;

  bool operator==(const WeChatPayRequest&) const = default;
};

}  // namespace sdk
