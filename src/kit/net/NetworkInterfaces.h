#pragma once
// The machine's network interfaces with their IPv4 and IPv6 addresses, one entry per
// address. Tests replace the source with a list of their own.
//
//   for (const auto& entry : kit::NetworkInterfaces::list()) ...
#include <functional>
#include <string>
#include <vector>

namespace kit {

class NetworkInterfaces {
 public:
  enum class Family { IPv4, IPv6 };

  struct Entry {
    std::string name;     // "eth0", "wlan0", "lo"
    Family family = Family::IPv4;
    std::string address;  // text form: "192.168.1.20", "fe80::1"
    bool up = false;
    bool loopback = false;

    bool operator==(const Entry&) const = default;
  };
  using Source = std::function<std::vector<Entry>()>;

  // Every address of every interface, in the system's order; empty when none can be read.
  static std::vector<Entry> list();

  // Tests: answer `source`'s entries instead of the system's; an empty source restores them.
  static void setSource(Source source);
  static void reset() { setSource(nullptr); }

 private:
  static std::vector<Entry> systemList();
  static Source& source();
};

}  // namespace kit
