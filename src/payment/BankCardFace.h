#pragma once
// What a bank-card tile and the card's detail show alike: the logo loaded from "bank_logo"
// (no placeholder), "bank_name", "bank_branch" and "card_number", each as the record has it,
// in white on the card's red.
#include "kit/foundation/Json.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

#include <memory>

namespace lz {

class BankCardFace {
 public:
  static std::shared_ptr<kit::Label> whiteLabel(double fontSize, bool rightAligned = false);
  static void show(const kit::Json& card, const std::shared_ptr<kit::ImageView>& logo, kit::Label& bankName,
                   kit::Label& branch, kit::Label& number);
};

}  // namespace lz
