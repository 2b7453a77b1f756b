/*
 * Holds one token of the default centre, moved from owner to owner so that a single one cancels
 * it. Zero means none, as the centre counts from 1.
 */
#include "kit/foundation/NotificationSubscription.h"

#include <utility>

namespace kit {

NotificationSubscription::NotificationSubscription(const std::string& name, NotificationCenter::Handler handler,
                                                   const void* object)
    : token_(NotificationCenter::defaultCenter().addObserver(name, std::move(handler), object)) {}

NotificationSubscription::~NotificationSubscription() { cancel(); }

NotificationSubscription::NotificationSubscription(NotificationSubscription&& other) noexcept
    : token_(std::exchange(other.token_, 0)) {}

NotificationSubscription& NotificationSubscription::operator=(NotificationSubscription&& other) noexcept {
  if (this != &other) {
    // Without this the old token would be overwritten and its handler stay registered.
    cancel();
    token_ = std::exchange(other.token_, 0);
  }
  return *this;
}

void NotificationSubscription::cancel() {
  if (token_ == 0) return;
  // Zeroed before the entry goes, so a repeated cancel does nothing.
  NotificationCenter::defaultCenter().removeObserver(std::exchange(token_, 0));
}

}  // namespace kit
