#pragma once
// Dotted version texts compared part by part as whole numbers: 1.10 is newer than 1.9, 1.2.4
// than 1.2.3, and 1.2 is the same as 1.2.0. A part reads its leading digits (none: 0).
#include <string>

namespace lz {

class AppVersion {
 public:
  // <0, 0 or >0 as `a` is older than, the same as or newer than `b`.
  static int compare(const std::string& a, const std::string& b);
  static bool isNewer(const std::string& candidate, const std::string& current) {
    return compare(candidate, current) > 0;
  }
};

}  // namespace lz
