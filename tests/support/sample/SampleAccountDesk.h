#pragma once
// The sample server's account desk: login, registration with SMS and invitation codes,
// password recovery and change, profile, audit data, level changes, invitation codes, the
// phone change and the letter of authorisation.
#include "SampleRoutes.h"

namespace lz::test {

class SampleAccountDesk {
 public:
  static void addTo(SampleRoutes& routes);
  // Login passwords: 6 to 16 characters, ASCII letters and digits, at least one of each.
  static bool isGoodPassword(const std::string& password, std::size_t longest = 16);
  static bool isMobile(const std::string& text);
};

}  // namespace lz::test
