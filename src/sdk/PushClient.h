#pragma once
// Stand-in for the push-notification service client. It records what it is asked and talks
// to nothing outside the process; what it reports back (a registration id, notifications
// arriving through the notification centre) is decided by tests through the simulate...
// operations, which the app itself never calls.
#include "kit/foundation/Json.h"
#include "sdk/PushNotification.h"
#include "sdk/PushRegistrationDelegate.h"
#include "sdk/PushRegistrationEntity.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace sdk {

class PushClient {
 public:
  using RegistrationIdHandler = std::function<void(int resultCode, const std::string& registrationId)>;

  struct Setup {
    kit::Json launchOptions;
    std::string appKey;
    std::string channel;
    bool production = false;
    std::optional<std::string> advertisingIdentifier;
  };

  struct TagsAndAlias {
    std::set<std::string> tags;
    std::string alias;
  };

  static PushClient& shared();
  // Back to the state of a fresh process (tests).
  void reset();

  // Registration, OS version 10 on: the entity's types through the notification centre,
  // whose callbacks go to `delegate`.
  void registerForRemoteNotificationConfig(const PushRegistrationEntity& entity,
                                           std::weak_ptr<PushRegistrationDelegate> delegate);
  // The older registration, before OS version 10.
  void registerForRemoteNotificationTypes(int types, const std::set<std::string>& categories = {});

  void setupWithOption(const kit::Json& launchOptions, const std::string& appKey,
                       const std::string& channel, bool apsForProduction,
                       const std::optional<std::string>& advertisingIdentifier = std::nullopt);
  // Kept until the service reports the registration id (see simulateRegistrationId).
  void registrationIDCompletionHandler(RegistrationIdHandler handler);
  void registerDeviceToken(const std::vector<std::uint8_t>& deviceToken);
  void handleRemoteNotification(const kit::Json& userInfo);
  // Nothing is reported back.
  void setTags(const std::set<std::string>& tags, const std::string& alias);

  // Set up with an application key; without one the client stays idle.
  bool isConfigured() const;

  // What it was asked.
  const std::vector<int>& notificationCentreRegistrations() const { return centreRegistrations_; }
  const std::vector<int>& olderRegistrations() const { return olderRegistrations_; }
  const std::vector<Setup>& setups() const { return setups_; }
  const std::vector<std::vector<std::uint8_t>>& deviceTokens() const { return deviceTokens_; }
  const std::vector<kit::Json>& handledNotifications() const { return handledNotifications_; }
  const std::vector<TagsAndAlias>& tagsAndAliases() const { return tagsAndAliases_; }
  bool hasRegistrationIdHandler() const { return static_cast<bool>(registrationIdHandler_); }

  // Tests only: what the service and the notification centre report.
  void simulateRegistrationId(int resultCode, const std::string& registrationId);
  // Hands a notification to the delegate as arriving in the foreground; the options it
  // completes with are recorded in presentationOptions(). False without a live delegate.
  bool simulateForegroundNotification(const PushNotification& notification);
  // Hands a notification the user opened to the delegate; completions are counted in
  // openedCompletions(). False without a live delegate.
  bool simulateOpenedNotification(const PushNotification& notification);
  const std::vector<int>& presentationOptions() const { return presentationOptions_; }
  int openedCompletions() const { return openedCompletions_; }

 private:
  std::weak_ptr<PushRegistrationDelegate> delegate_;
  RegistrationIdHandler registrationIdHandler_;
  std::vector<int> centreRegistrations_;
  std::vector<int> olderRegistrations_;
  std::vector<Setup> setups_;
  std::vector<std::vector<std::uint8_t>> deviceTokens_;
  std::vector<kit::Json> handledNotifications_;
  std::vector<TagsAndAlias> tagsAndAliases_;
  std::vector<int> presentationOptions_;
  int openedCompletions_ = 0;
};

}  // namespace sdk
