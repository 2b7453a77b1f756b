#include "orders/OrderRefreshListener.h"

#include <utility>

namespace lz {

void OrderRefreshListener::listen(std::function<void()> onArrival) {
  if (isListening()) return;
  // The subscription ends with this listener, so `this` is safe in the handler.
  subscription_ = kit::NotificationSubscription(
      kNotificationName, [this, onArrival = std::move(onArrival)](const kit::Notification&) {
        const auto handler = onArrival;  // the subscription (and this closure) may go with the handler's work
        stop();
        if (handler) handler();
      });
}

}  // namespace lz
