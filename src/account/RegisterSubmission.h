#pragma once
// The one registration request of the personal-data and VIP steps and what follows its
// reply: the new user's session copied from the reply, then the first-order goods screen
// (first order unpaid, pushed on the step's stack) or a new tab bar as the window's root.
#include "kit/foundation/Json.h"
#include "screen/BaseViewController.h"
#include "screen/InFlightGuard.h"

#include <memory>

namespace lz {

class RegisterApi;

class RegisterSubmission {
 public:
  // Shows "注册中" over the screen and starts the request, unless the screen's registration
  // guard shows one under way.
  static void send(BaseViewController& screen, InFlightGuard& guard, std::shared_ptr<RegisterApi> api);

  // Writes the session keys a registration carries, in their order; a key missing from the
  // reply removes its session key. userId, uuId and audit are left alone.
  static void storeSession(const kit::Json& result);

 private:
  static void answered(BaseViewController& screen, const RegisterApi& api);
  static void goOn(BaseViewController& screen, long long payPrepay);
};

}  // namespace lz
