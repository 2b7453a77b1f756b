#pragma once
// Digests, the device's address and a blocking XML exchange for the client-side WeChat Pay
// prepay code.
#include <map>
#include <optional>
#include <string>

namespace lz {

class WXUtil {
 public:
  static constexpr double kTimeoutSeconds = 5;

  // MD5 in 32 upper-case hex digits; SHA-1 in 40 lower-case ones.
  static std::string md5(const std::string& text);
  static std::string sha1(const std::string& text);

  // The address of the phone's Wi-Fi ("en0"), else its cellular interface ("pdp_ip0"), in
  // the preferred family first; "0.0.0.0" when neither has one (as on a machine whose
  // interfaces have other names).
  static std::string getIPAddress(bool preferIPv4);
  // "name/ipv4" or "name/ipv6" to the address, for every address of an interface that is up
  // and not the loopback; nothing when there is none.
  static std::optional<std::map<std::string, std::string>> getIPAddresses();

  // One blocking exchange with a text/xml body; the reply body, or nothing when no reply came.
  static std::optional<std::string> httpSend(const std::string& url, const std::string& method,
                                             const std::string& data);
};

}  // namespace lz
