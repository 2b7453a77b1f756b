#pragma once
// The links by which the partner page asks the app to act: "lz:charge" (pay an order text
// through Alipay) and "lz:WeiXinShare" (share a link to a WeChat chat). A link with fewer
// pieces than these read is no link at all: it reads as nothing.
//
//   lz:charge:ORDER[:...]                                     the order text is ORDER
//   lz:WeiXinShare&k1=A=B&k2=C&k3=D&k4=E&k5=F&k6=G            the link "A=B&k2=C&k3=D&k4=E",
//                                                             the text E, the image address G
#include <optional>
#include <string>

namespace lz {

class QuemingBridgeLink {
 public:
  static constexpr const char* kChargePrefix = "lz:charge";
  static constexpr const char* kSharePrefix = "lz:WeiXinShare";

  struct Share {
    std::string link;      // head (k1's two values, decoded) and items 2 to 4 as written
    std::string text;      // k4's value, decoded
    std::string imageUrl;  // k6's value, decoded
  };

  static bool isBridgeLink(const std::string& url);
  // Item 2 of the link's ":" pieces, as written (not decoded).
  static std::optional<std::string> chargeOrder(const std::string& url);
  static std::optional<Share> share(const std::string& url);
};

}  // namespace lz
