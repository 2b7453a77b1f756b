#pragma once
// The resend countdown of an SMS-code button: a repeating one-second timer that holds its
// screen until it ends. Sixty ticks show "59秒后再次获取" down to "0秒后再次获取" on a grey,
// untouchable button; the 61st makes it live again as "再次获取验证码", ends the timer and
// puts the focus in the code field. Leaving the screen does not stop it.
#include "kit/foundation/Timer.h"
#include "kit/ui/Button.h"
#include "kit/ui/TextField.h"

#include <memory>

namespace lz {

class VerifyCodeCountdown {
 public:
  static constexpr long kSeconds = 60;

  // Schedules the timer whose ticks call screen->countdownAction(timer).
  template <class Screen>
  static void start(const std::shared_ptr<Screen>& screen) {
    kit::Timer::scheduled(1.0, true, [screen](kit::Timer& timer) { screen->countdownAction(timer); });
  }

  // One tick, on the screen's count of seconds left.
  static void tick(long& secondsLeft, kit::Button& button, kit::TextField& codeField, kit::Timer& timer);
};

}  // namespace lz
