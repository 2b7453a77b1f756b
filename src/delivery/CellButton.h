#pragma once
// The delete button of a recorded goods code: it carries the code's entry ("qrCode", "num",
// "isOld"), so its action knows which code to remove.
#include "kit/foundation/Json.h"
#include "kit/ui/Button.h"

namespace lz {

class CellButton : public kit::Button {
 public:
  using kit::Button::Button;

  const kit::Json& qrCode() const { return qrCode_; }
  void setQrCode(kit::Json entry) { qrCode_ = std::move(entry); }

 private:
  kit::Json qrCode_;
};

}  // namespace lz
