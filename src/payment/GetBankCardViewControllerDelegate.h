#pragma once
// Hears which card was picked on the bank-card list in select mode: the card record ("id",
// "card_number", "bank_logo", "bank_name", "bank_branch") as the server gave it.
#include "kit/foundation/Json.h"

namespace lz {

class GetBankCardViewControllerDelegate {
 public:
  virtual ~GetBankCardViewControllerDelegate() = default;
  virtual void selectBankCard(const kit::Json& card) = 0;
  virtual bool respondsToSelectBankCard() const { return true; }
};

}  // namespace lz
