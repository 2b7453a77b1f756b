/*
 * Hashes text, picks the device's address and sends one blocking request, keeping no state between
 * calls. getIPAddresses gathers the usable addresses under "name/family" keys, and getIPAddress
 * then looks up a fixed list of such keys in order of preference.
 */
#include "payment/signing/WXUtil.h"

#include "kit/foundation/Crypto.h"
#include "kit/net/NetworkInterfaces.h"
#include "kit/net/SynchronousRequest.h"

namespace lz {

std::string WXUtil::md5(const std::string& text) { return kit::crypto::md5Hex(text, kit::crypto::HexCase::Upper); }

std::string WXUtil::sha1(const std::string& text) { return kit::crypto::sha1Hex(text); }

std::optional<std::map<std::string, std::string>> WXUtil::getIPAddresses() {
  std::map<std::string, std::string> addresses;
  for (const auto& entry : kit::NetworkInterfaces::list()) {
    if (!entry.up || entry.loopback) continue;
    const char* family = entry.family == kit::NetworkInterfaces::Family::IPv4 ? "ipv4" : "ipv6";
    // There is one entry for each interface and family, so a later address of the same pair
    // replaces the earlier one.
    addresses[entry.name + "/" + family] = entry.address;
  }
  if (addresses.empty()) return std::nullopt;
  return addresses;
}

std::string WXUtil::getIPAddress(bool preferIPv4) {
  // The interface outranks the family: with IPv4 preferred, an "en0" that has only IPv6 is still
  // chosen before the IPv4 address of "pdp_ip0".
  static const char* const kIPv4First[] = {"en0/ipv4", "en0/ipv6", "pdp_ip0/ipv4", "pdp_ip0/ipv6"};
  static const char* const kIPv6First[] = {"en0/ipv6", "en0/ipv4", "pdp_ip0/ipv6", "pdp_ip0/ipv4"};
  const auto addresses = getIPAddresses();
  if (!addresses) return "0.0.0.0";
  for (const char* key : preferIPv4 ? kIPv4First : kIPv6First) {
    if (auto found = addresses->find(key); found != addresses->end()) return found->second;
  }
  return "0.0.0.0";
}

std::optional<std::string> WXUtil::httpSend(const std::string& url, const std::string& method,
                                            const std::string& data) {
  if (url.empty()) return std::nullopt;
  auto response = kit::SynchronousRequest::send(url, method, {{"Content-Type", "text/xml"}, {"charset", "UTF-8"}},
                                                data, kTimeoutSeconds);
  if (!response) return std::nullopt;
  // A reply with an empty body gives an empty string, which callers can tell from the nothing
  // given when no reply came.
  return response->body;
}

}  // namespace lz
