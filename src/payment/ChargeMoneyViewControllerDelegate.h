#pragma once
// Would hear the amount the recharge screen charged. Declared for the recharge screen; no
// screen sets one and the recharge screen never tells it.
#include <string>

namespace lz {

class ChargeMoneyViewControllerDelegate {
 public:
  virtual ~ChargeMoneyViewControllerDelegate() = default;
  virtual void chargeMoney(const std::string& money) = 0;
};

}  // namespace lz
