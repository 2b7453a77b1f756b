/*
 * Cuts each version text at its dots into whole numbers, then walks both lists from the left until
 * the first unequal pair decides; the shorter list is padded with zeros.
 */
#include "content/AppVersion.h"

#include <cctype>
#include <cstddef>
#include <vector>

namespace lz {

namespace {

// The parts' leading digits as numbers; digits beyond what a number holds saturate.
std::vector<unsigned long long> versionParts(const std::string& version) {
  std::vector<unsigned long long> parts;
  std::size_t at = 0;
  for (;;) {
    unsigned long long part = 0;
    std::size_t digit = at;
    for (; digit < version.size() && std::isdigit(static_cast<unsigned char>(version[digit])); ++digit) {
      const unsigned value = static_cast<unsigned>(version[digit] - '0');
      // The room left is tested before multiplying, because unsigned overflow would wrap silently
      // and a huge part could then look small.
      part = part > (~0ULL - value) / 10 ? ~0ULL : part * 10 + value;
    }
    parts.push_back(part);
    // The search starts at the part's beginning, so text after the digits is skipped: "1.3b.2"
    // gives 1, 3, 2.
    const std::size_t dot = version.find('.', at);
    if (dot == std::string::npos) return parts;
    at = dot + 1;
  }
}

}  // namespace

int AppVersion::compare(const std::string& a, const std::string& b) {
  const auto left = versionParts(a);
  const auto right = versionParts(b);
  for (std::size_t index = 0; index < left.size() || index < right.size(); ++index) {
    const unsigned long long x = index < left.size() ? left[index] : 0;
    const unsigned long long y = index < right.size() ? right[index] : 0;
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

}  // namespace lz
