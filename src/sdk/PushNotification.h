#pragma once
// A notification as the notification centre hands it over: what triggered it and the
// user-info dictionary of its content.
#include "kit/foundation/Json.h"

namespace sdk {

struct PushNotification {
  enum class Trigger { Push, Local };

  Trigger trigger = Trigger::Push;
  kit::Json userInfo = kit::Json::object();

  bool isPush() const { return trigger == Trigger::Push; }
};

}  // namespace sdk
