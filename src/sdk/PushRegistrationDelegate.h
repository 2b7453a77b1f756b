#pragma once
// The notification-centre callbacks of the push client (OS version 10 on). The push client
// holds its delegate weakly.
#include "sdk/PushNotification.h"

#include <functional>

namespace sdk {

class PushRegistrationDelegate {
 public:
  using PresentationCompletion = std::function<void(int presentationOptions)>;
  using ResponseCompletion = std::function<void()>;

  virtual ~PushRegistrationDelegate() = default;

  // A notification arrives while the app is in front; complete with the notification::
  // options it is to be shown with.
  virtual void willPresentNotification(const PushNotification& notification,
                                       PresentationCompletion completion) = 0;
  // The user opened a notification.
  virtual void didReceiveNotificationResponse(const PushNotification& notification,
                                              ResponseCompletion completion) = 0;
};

}  // namespace sdk
