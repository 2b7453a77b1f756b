/*
 * Checks that a NotificationSubscription keeps its observation in the default center just as long
 * as it owns it. Moving hands the observation on, while destruction, replacement and cancel end
 * it. The center is shared by the whole process, so each test resets it first, lest earlier
 * observers disturb the counts.
 */
#include "kit/foundation/NotificationSubscription.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace kit {
namespace {

TEST(NotificationSubscriptionTest, TheObservationEndsWithItsOwner) {
  NotificationCenter::defaultCenter().reset();
  // Declared outside the block, so it outlives the subscription whose handler refers to it.
  int heard = 0;
  {
    NotificationSubscription subscription("refreshOrderData", [&](const Notification&) { ++heard; });
    NotificationCenter::defaultCenter().post("refreshOrderData");
    EXPECT_EQ(heard, 1);

    NotificationSubscription moved = std::move(subscription);  // the observation moves with it
    EXPECT_FALSE(subscription.isActive());
    NotificationCenter::defaultCenter().post("refreshOrderData");
    EXPECT_EQ(heard, 2);
    EXPECT_EQ(NotificationCenter::defaultCenter().observerCount("refreshOrderData"), 1u);
  }
  NotificationCenter::defaultCenter().post("refreshOrderData");
  EXPECT_EQ(heard, 2);
  EXPECT_EQ(NotificationCenter::defaultCenter().observerCount("refreshOrderData"), 0u);
}

TEST(NotificationSubscriptionTest, ReplacingOrCancellingEndsTheEarlierObservation) {
  NotificationCenter::defaultCenter().reset();
  int first = 0, second = 0;
  NotificationSubscription subscription("name", [&](const Notification&) { ++first; });
  // The new observation is registered before the assignment ends the old one; afterwards only the
  // second handler hears a post.
  subscription = NotificationSubscription("name", [&](const Notification&) { ++second; });
  NotificationCenter::defaultCenter().post("name");
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  subscription.cancel();
  // Cancelling again has no effect.
  subscription.cancel();
  NotificationCenter::defaultCenter().post("name");
  EXPECT_EQ(second, 1);
  EXPECT_EQ(NotificationCenter::defaultCenter().observerCount("name"), 0u);
}

}  // namespace
}  // namespace kit
