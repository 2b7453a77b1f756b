#pragma once
// The kinds a notification may show itself with: registration asks for them, and a
// notification presented in the foreground is completed with a set of them.

namespace sdk::notification {

inline constexpr int kBadge = 1;
inline constexpr int kSound = 2;
inline constexpr int kAlert = 4;

}  // namespace sdk::notification
