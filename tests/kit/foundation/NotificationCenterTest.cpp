/*
 * Checks how NotificationCenter hands a posted notification to its observers. Delivery happens
 * inside post, so the tests compare the recorded calls right after it returns. An observer is
 * registered under a name, optionally with a poster to listen to and an owner pointer, and can be
 * removed by its token or by that owner. Handlers capture the test's locals by reference, so none
 * may be called after its test has ended.
 */
#include "kit/foundation/NotificationCenter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kit::Json;
using kit::Notification;
using kit::NotificationCenter;

TEST(NotificationCenter, DeliversByNameInTheOrderObserversWereAdded) {
  NotificationCenter center;
  std::vector<std::string> calls;
  center.addObserver("refreshOrderData", [&](const Notification& n) {
    calls.push_back("first:" + n.name + ":" + n.userInfo.value("page", ""));
  });
  center.addObserver("other", [&](const Notification&) { calls.push_back("other"); });
  center.addObserver("refreshOrderData", [&](const Notification&) { calls.push_back("second"); });
  center.post("refreshOrderData", nullptr, Json{{"page", "1"}});
  EXPECT_EQ(calls, (std::vector<std::string>{"first:refreshOrderData:1", "second"}));
  // Only observers of this name count; the one for "other" does not.
  EXPECT_EQ(center.observerCount("refreshOrderData"), 2u);
  center.post("nobodyListens");
}

TEST(NotificationCenter, ObjectFilterOnlyLetsThatPosterThrough) {
  NotificationCenter center;
  int fieldA = 0;
  int fieldB = 0;
  std::vector<std::string> seen;
  // The filter compares addresses, so the values of the two fields play no part. A "?" in the
  // result would mean that another poster got through.
  center.addObserver(kit::kTextFieldTextDidChangeNotification,
                     [&](const Notification& n) { seen.push_back(n.object == &fieldA ? "A" : "?"); }, &fieldA);
  center.addObserver(kit::kTextFieldTextDidChangeNotification, [&](const Notification& n) {
    seen.push_back(n.object == &fieldA ? "any:A" : n.object == &fieldB ? "any:B" : "any:none");
  });
  center.post(kit::kTextFieldTextDidChangeNotification, &fieldB);
  center.post(kit::kTextFieldTextDidChangeNotification, &fieldA);
  center.post(kit::kTextFieldTextDidChangeNotification);
  // The post from fieldB reaches only the unfiltered observer, the one from fieldA reaches both in
  // the order they were added, and the one without a poster again only the unfiltered one.
  EXPECT_EQ(seen, (std::vector<std::string>{"any:B", "A", "any:A", "any:none"}));
}

TEST(NotificationCenter, RemovalDuringDeliveryTakesEffectAtOnce) {
  NotificationCenter center;
  std::vector<std::string> calls;
  // Both tokens are captured by reference, because the handlers read them during post, after the
  // assignments below have filled them in.
  NotificationCenter::Token second = 0;
  NotificationCenter::Token self = 0;
  center.addObserver("n", [&](const Notification&) {
    calls.push_back("first");
    center.removeObserver(second);
  });
  second = center.addObserver("n", [&](const Notification&) { calls.push_back("second"); });
  self = center.addObserver("n", [&](const Notification&) {
    calls.push_back("self");
    center.removeObserver(self);  // its own handler stays alive until it returns
    calls.push_back("self still running");
  });
  center.addObserver("n", [&](const Notification&) {
    calls.push_back("last");
    center.addObserver("n", [&](const Notification&) { calls.push_back("added during delivery"); });
  });
  center.post("n");
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "self", "self still running", "last"}));
  calls.clear();
  // By now "second" and "self" are gone, and the observer added during the first delivery takes
  // part. The first handler removes the same token again, which does no harm. The last handler
  // adds yet another observer, which stays silent in this round, so the added text appears once.
  center.post("n");
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "last", "added during delivery"}));
}

TEST(NotificationCenter, RemovesByObserverWithOrWithoutName) {
  NotificationCenter center;
  int screen = 0;
  int other = 0;
  std::vector<std::string> calls;
  center.addObserver(kit::kKeyboardWillShowNotification, [&](const Notification&) { calls.push_back("show"); },
                     nullptr, &screen);
  center.addObserver(kit::kKeyboardWillHideNotification, [&](const Notification&) { calls.push_back("hide"); },
                     nullptr, &screen);
  center.addObserver(kit::kKeyboardWillHideNotification, [&](const Notification&) { calls.push_back("other"); },
                     nullptr, &other);
  center.addObserver(kit::kKeyboardWillHideNotification, [&](const Notification&) { calls.push_back("anonymous"); });

  // With a name given, only this owner's observer of that name goes; its hide observer is still
  // called below.
  center.removeObserver(&screen, kit::kKeyboardWillShowNotification);
  center.post(kit::kKeyboardWillShowNotification);
  center.post(kit::kKeyboardWillHideNotification);
  EXPECT_EQ(calls, (std::vector<std::string>{"hide", "other", "anonymous"}));

  calls.clear();
  // Without a name, all that is left of this owner goes, while the other owner's observer stays.
  center.removeObserver(&screen);
  center.removeObserver(static_cast<const void*>(nullptr));  // names no observer: removes nothing
  center.post(kit::kKeyboardWillHideNotification);
  EXPECT_EQ(calls, (std::vector<std::string>{"other", "anonymous"}));
}

TEST(NotificationCenter, DefaultCenterIsShared) {
  auto& center = NotificationCenter::defaultCenter();
  EXPECT_EQ(&center, &NotificationCenter::defaultCenter());
  int calls = 0;
  auto token = center.addObserver("lanzhi.test", [&](const Notification&) { ++calls; });
  NotificationCenter::defaultCenter().post("lanzhi.test");
  // The center outlives this test, and the handler refers to the local counter, so it must be
  // removed before the test returns. The post after it shows that the count stays at 1.
  center.removeObserver(token);
  NotificationCenter::defaultCenter().post("lanzhi.test");
  EXPECT_EQ(calls, 1);
}

}  // namespace
