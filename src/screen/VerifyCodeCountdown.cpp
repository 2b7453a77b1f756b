/*
 * Works on a count the screen owns; the object itself holds only a weak pointer to the timer.
 */
#include "screen/VerifyCodeCountdown.h"

#include "kit/foundation/Value.h"
#include "screen/PageStyle.h"

namespace lz {

void VerifyCodeCountdown::stop() {
  if (auto running = timer_.lock()) running->invalidate();
}

bool VerifyCodeCountdown::counting(long secondsLeft) const {
  auto running = timer_.lock();
  // At 60 no tick has run yet, so the button still takes touches although the timer is valid.
  return running && running->isValid() && secondsLeft < kSeconds;
}

void VerifyCodeCountdown::tick(long& secondsLeft, kit::Button& button, kit::TextField& codeField, kit::Timer& timer) {
  // A count of 1 becomes 0 and is shown; the next tick finds 0 and ends the countdown.
  if (secondsLeft != 0) {
    --secondsLeft;
    button.setTitle(kit::format("%ld秒后再次获取", secondsLeft));
    button.setBackgroundColor(PageStyle::kCodeButtonWaitingColor);
    button.setUserInteractionEnabled(false);
    return;
  }
  button.setBackgroundColor(PageStyle::kCodeButtonAgainColor);
  button.setTitle("再次获取验证码");
  button.setUserInteractionEnabled(true);
  timer.invalidate();
  codeField.becomeFirstResponder();
}

}  // namespace lz
