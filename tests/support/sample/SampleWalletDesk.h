#pragma once
// The sample server's wallet desk: top-ups (their pay requests; the provider's notification,
// SamplePaymentDesk, credits them), the balance log, withdrawals to bound cards, bank cards
// with their SMS code, and the pay password.
#include "SampleRoutes.h"

namespace lz::test {

class SampleWalletDesk {
 public:
  static void addTo(SampleRoutes& routes);
  // The most one top-up may bring.
  static constexpr long long kLargestTopUp = 10000000;
  // No top-up takes a balance beyond this.
  static constexpr long long kLargestBalance = 100000000000000;
  static std::string movementName(SampleMovement kind);
};

}  // namespace lz::test
