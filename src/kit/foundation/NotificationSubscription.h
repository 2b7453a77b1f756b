#pragma once
// An observation of the default notification centre that ends with its owner: keep it as a
// member, and the handler (which may then use `this`) never runs after the owner is gone.
//
//   refreshSubscription_ = kit::NotificationSubscription("refreshOrderData",
//                                                        [this](const kit::Notification&) { reload(); });
//   refreshSubscription_.cancel();   // or let it go with the screen
#include "kit/foundation/NotificationCenter.h"

#include <string>

namespace kit {

class NotificationSubscription {
 public:
  NotificationSubscription() = default;
  NotificationSubscription(const std::string& name, NotificationCenter::Handler handler, const void* object = nullptr);
  ~NotificationSubscription();

  NotificationSubscription(NotificationSubscription&& other) noexcept;
  NotificationSubscription& operator=(NotificationSubscription&& other) noexcept;
  NotificationSubscription(const NotificationSubscription&) = delete;
  NotificationSubscription& operator=(const NotificationSubscription&) = delete;

  // Ends the observation now; nothing when there is none.
  void cancel();
  bool isActive() const { return token_ != 0; }

 private:
  NotificationCenter::Token token_ = 0;
};

}  // namespace kit
