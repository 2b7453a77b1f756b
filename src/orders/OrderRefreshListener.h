#pragma once
// An order list's ear for "refreshOrderData" (posted after a payment result and after a
// shipment): listen() starts listening unless the list already listens, and the first
// arrival ends the listening before the list's handler runs. So one arrival runs the handler
// once however often the list has appeared meanwhile, and a second arrival runs nothing until
// the list listens again. Whatever object the notification carries is ignored. Listening
// ends with the owner.
#include "kit/foundation/NotificationSubscription.h"

#include <functional>

namespace lz {

class OrderRefreshListener {
 public:
  static constexpr const char* kNotificationName = "refreshOrderData";

  // Listens unless already listening (a later handler does not replace the waiting one).
  void listen(std::function<void()> onArrival);
  bool isListening() const { return subscription_.isActive(); }
  void stop() { subscription_.cancel(); }

 private:
  kit::NotificationSubscription subscription_;
};

}  // namespace lz
