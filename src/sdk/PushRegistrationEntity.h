#pragma once
// What the notification-centre registration (OS version 10 on) asks for.
#include "sdk/NotificationOptions.h"

namespace sdk {

struct PushRegistrationEntity {
  int types = 0;  // notification::kAlert | kBadge | kSound ...
};

}  // namespace sdk
