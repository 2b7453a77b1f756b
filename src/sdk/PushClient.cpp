/*
 * Appends each request to its own list in call order, so repeated calls stay visible, while the
 * delegate and the registration-id handler are single slots where the latest wins. The simulate
 * operations run the other way, calling that handler or delegate and recording what the delegate
 * completes with.
 */
#include "sdk/PushClient.h"

#include <utility>

namespace sdk {

PushClient& PushClient::shared() {
  static PushClient client;
  return client;
}

void PushClient::reset() { *this = PushClient(); }

void PushClient::registerForRemoteNotificationConfig(const PushRegistrationEntity& entity,
                                                     std::weak_ptr<PushRegistrationDelegate> delegate) {
  centreRegistrations_.push_back(entity.types);
  // Held weakly, so the caller must keep the delegate alive; once it is gone, simulated
  // notifications return false.
  delegate_ = std::move(delegate);
}

void PushClient::registerForRemoteNotificationTypes(int types, const std::set<std::string>& /*categories*/) {
  olderRegistrations_.push_back(types);
}

void PushClient::setupWithOption(const kit::Json& launchOptions, const std::string& appKey,
                                 const std::string& channel, bool apsForProduction,
                                 const std::optional<std::string>& advertisingIdentifier) {
  setups_.push_back({launchOptions, appKey, channel, apsForProduction, advertisingIdentifier});
}

void PushClient::registrationIDCompletionHandler(RegistrationIdHandler handler) {
  registrationIdHandler_ = std::move(handler);
}

void PushClient::registerDeviceToken(const std::vector<std::uint8_t>& deviceToken) {
  deviceTokens_.push_back(deviceToken);
}

void PushClient::handleRemoteNotification(const kit::Json& userInfo) { handledNotifications_.push_back(userInfo); }

void PushClient::setTags(const std::set<std::string>& tags, const std::string& alias) {
  tagsAndAliases_.push_back({tags, alias});
}

// The latest setup decides: one with an empty key after a good one makes this false.
bool PushClient::isConfigured() const { return !setups_.empty() && !setups_.back().appKey.empty(); }

void PushClient::simulateRegistrationId(int resultCode, const std::string& registrationId) {
  if (!registrationIdHandler_) return;
  // A copy: the handler may install another one while it runs.
  auto handler = registrationIdHandler_;
  // The handler stays installed, so a further report calls it again.
  handler(resultCode, registrationId);
}

bool PushClient::simulateForegroundNotification(const PushNotification& notification) {
  auto delegate = delegate_.lock();
  if (!delegate) return false;
  // The completion may run during this call or later; true means only that the delegate was
  // called, and each completion adds an entry.
  delegate->willPresentNotification(notification, [this](int options) { presentationOptions_.push_back(options); });
  return true;
}

bool PushClient::simulateOpenedNotification(const PushNotification& notification) {
  auto delegate = delegate_.lock();
  if (!delegate) return false;
  delegate->didReceiveNotificationResponse(notification, [this] { ++openedCompletions_; });
  return true;
}

}  // namespace sdk
