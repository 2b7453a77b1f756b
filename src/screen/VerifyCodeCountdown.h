#pragma once
// The resend countdown of an SMS-code button: a repeating one-second timer that holds its
// screen until it ends. Sixty ticks show "59秒后再次获取" down to "0秒后再次获取" on a grey,
// untouchable button; the 61st makes it live again as "再次获取验证码", ends the timer and
// puts the focus in the code field. Leaving the screen does not stop it.
//
// A screen keeps one as a member: a successful send (re)starts it, so a second send never adds
// a second timer (which would count twice as fast).
#include "kit/foundation/Timer.h"
#include "kit/ui/Button.h"
#include "kit/ui/TextField.h"

#include <memory>

namespace lz {

class VerifyCodeCountdown {
 public:
  static constexpr long kSeconds = 60;

  // Stops a countdown under way, then schedules the timer whose ticks call
  // screen->countdownAction(timer).
  template <class Screen>
  void restart(const std::shared_ptr<Screen>& screen) {
    stop();
    timer_ = kit::Timer::scheduled(1.0, true, [screen](kit::Timer& timer) { screen->countdownAction(timer); });
  }
  void stop();
  // Whether the button is counting down, so takes no touches: from the first tick of a running
  // countdown until the tick that ends it.
  bool counting(long secondsLeft) const;

  // One tick, on the screen's count of seconds left.
  static void tick(long& secondsLeft, kit::Button& button, kit::TextField& codeField, kit::Timer& timer);

 private:
  std::weak_ptr<kit::Timer> timer_;
};

}  // namespace lz
