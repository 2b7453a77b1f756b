#pragma once
// The one resend countdown of an SMS-code button on the wallet screens. A successful send
// (re)starts it: a countdown already running is stopped first, so a second send never adds a
// second timer. The timer calls screen->countdownAction(timer) each second and holds the
// screen until it ends; the screen's tick stops it.
#include "kit/foundation/Timer.h"

#include <memory>

namespace lz {

class PaymentCodeCountdown {
 public:
  static constexpr long kSeconds = 60;

  template <class Screen>
  void restart(const std::shared_ptr<Screen>& screen) {
    stop();
    timer_ = kit::Timer::scheduled(1.0, true, [screen](kit::Timer& timer) { screen->countdownAction(timer); });
  }
  void stop() {
    if (auto running = timer_.lock()) running->invalidate();
  }
  // Whether the button is counting down, so takes no touches: from the first tick of a running
  // countdown until the tick that ends it.
  bool counting(long secondsLeft) const {
    auto running = timer_.lock();
    return running && running->isValid() && secondsLeft < kSeconds;
  }

 private:
  std::weak_ptr<kit::Timer> timer_;
};

}  // namespace lz
