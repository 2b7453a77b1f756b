/*
 * Lists interface addresses, either from a process-wide replacement function or from getifaddrs.
 * The replacement is looked up on each call to list(), so setting or clearing it takes effect from
 * the next call.
 */
#include "kit/net/NetworkInterfaces.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <utility>

namespace kit {

NetworkInterfaces::Source& NetworkInterfaces::source() {
  static Source replacement;
  return replacement;
}

void NetworkInterfaces::setSource(Source source) { NetworkInterfaces::source() = std::move(source); }

std::vector<NetworkInterfaces::Entry> NetworkInterfaces::list() {
  // An empty std::function tests false, which is how reset() leads back to the system's list.
  if (const Source& replacement = source()) return replacement();
  return systemList();
}

std::vector<NetworkInterfaces::Entry> NetworkInterfaces::systemList() {
  std::vector<Entry> entries;
  ifaddrs* all = nullptr;
  if (::getifaddrs(&all) != 0) return entries;
  for (const ifaddrs* one = all; one != nullptr; one = one->ifa_next) {
    // An interface without an address has a null ifa_addr, and reading its family would crash.
    if (one->ifa_addr == nullptr || one->ifa_name == nullptr) continue;
    const int family = one->ifa_addr->sa_family;
    char text[INET6_ADDRSTRLEN] = {};
    Entry entry;
    if (family == AF_INET) {
      const auto* address = reinterpret_cast<const sockaddr_in*>(one->ifa_addr);
      if (!::inet_ntop(AF_INET, &address->sin_addr, text, sizeof text)) continue;
      entry.family = Family::IPv4;
    } else if (family == AF_INET6) {
      const auto* address = reinterpret_cast<const sockaddr_in6*>(one->ifa_addr);
      if (!::inet_ntop(AF_INET6, &address->sin6_addr, text, sizeof text)) continue;
      entry.family = Family::IPv6;
    } else {
      // Other families, such as link-layer addresses, give no entry.
      continue;
    }
    entry.name = one->ifa_name;
    // The name and text are copied here, so entries outlive freeifaddrs below.
    entry.address = text;
    entry.up = (one->ifa_flags & IFF_UP) != 0;
    entry.loopback = (one->ifa_flags & IFF_LOOPBACK) != 0;
    entries.push_back(std::move(entry));
  }
  ::freeifaddrs(all);
  return entries;
}

}  // namespace kit
