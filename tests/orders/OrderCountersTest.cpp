// The one table by which order counters reach the session: both sides, and the profile's
// copy, which has no "all".
#include "app/records/SessionStore.h"
#include "kit/foundation/UserDefaults.h"
#include "orders/OrderCounters.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace lz {
namespace {

// Checks how a counters reply is copied into the session store and read back, once for the user's
// own side and once for the child side. The fixture points the defaults at a file in a folder
// named after the process id and clears the store before a test starts, since the store is shared
// by the whole process. The first test copies one reply to both sides in turn and then walks the
// counter table; the second uses the narrower scope that passes over "all".
class OrderCountersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() / ("lz-counters-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
    kit::UserDefaults::useFile((folder_ / "defaults.json").string());
    SessionStore::shared().clearUserDefaults();
  }
  // What is still to be written goes now, not into the folder once it is gone.
  void TearDown() override {
    kit::UserDefaults::standard().synchronize();
    std::filesystem::remove_all(folder_);
  }

  // Calls the getter that the table row holds for the side. The row keeps pointers to SessionStore
  // member functions, hence the `.*` call, and the result is the value as stored, not the integer
  // that OrderCounters::stored gives.
  static SessionStore::Value storedUnder(const OrderCounters::Counter& counter, OrderCounters::Side side) {
    return (SessionStore::shared().*(side == OrderCounters::Side::Own ? counter.own : counter.child))();
  }

  std::filesystem::path folder_;
};

TEST_F(OrderCountersTest, TheNineCountersGoToTheirKeysOnEachSide) {
  // Text, whole numbers and a double are mixed, so the checks below also show that a counter is
  // stored as it came: "12" stays text and does not become 12.
  const kit::Json reply{{"all", "12"}, {"cancel", 1},       {"not_payment", 2}, {"payment", "3"}, {"delivery", 4},
                        {"return_goods", 5}, {"audit", 6.0}, {"done", "7"},      {"agent", 8}};
  OrderCounters::copyIntoSession(reply, OrderCounters::Side::Own);
  EXPECT_EQ(SessionStore::shared().allNum(), SessionStore::Value(kit::Json("12")));
  EXPECT_EQ(SessionStore::shared().notPaymentNum(), SessionStore::Value(kit::Json(2)));
  EXPECT_EQ(SessionStore::shared().returnGoodsNum(), SessionStore::Value(kit::Json(5)));
  EXPECT_EQ(SessionStore::shared().agentNum(), SessionStore::Value(kit::Json(8)));
  EXPECT_FALSE(SessionStore::shared().childAllNum()) << "the other side is untouched";

  OrderCounters::copyIntoSession(reply, OrderCounters::Side::Child);
  EXPECT_EQ(SessionStore::shared().childAuditNum(), SessionStore::Value(kit::Json(6.0)));
  EXPECT_EQ(SessionStore::shared().childDoneNum(), SessionStore::Value(kit::Json("7")));
  ASSERT_EQ(OrderCounters::table().size(), 9u);
  for (const auto& counter : OrderCounters::table()) {
    SCOPED_TRACE(std::string(counter.replyKey));
    // Walking the table catches a row whose reply key and getter do not belong together, which the
    // few named getters above could miss.
    EXPECT_EQ(storedUnder(counter, OrderCounters::Side::Child), SessionStore::Value(reply[std::string(counter.replyKey)]));
    EXPECT_EQ(OrderCounters::stored(counter.replyKey, OrderCounters::Side::Own),
              SessionStore::integer(reply[std::string(counter.replyKey)]));
  }
  // A key that is not in the table reads as 0, the same as a counter of zero, so a caller cannot
  // tell the two apart.
  EXPECT_EQ(OrderCounters::stored("unknown", OrderCounters::Side::Own), 0);
}

TEST_F(OrderCountersTest, TheProfilesCopyLeavesAllAloneAndAMissingCounterIsRemoved) {
  // Stored beforehand so that "left alone" and "removed" can be told apart: 30 and 40 must survive
  // the copies below, while the 9 must go.
  SessionStore::shared().setAllNum(kit::Json(30));
  SessionStore::shared().setChildAllNum(kit::Json(40));
  SessionStore::shared().setChildAgentNum(kit::Json(9));
  // The own reply does carry "all", and its 1 must not replace the 30. The child reply has no
  // "all", and that must not remove the 40 as a missing counter otherwise would be.
  const kit::Json own{{"all", 1}, {"cancel", 2}};
  const kit::Json child{{"agent", nullptr}, {"payment", "5"}};
  OrderCounters::copyIntoSession(own, OrderCounters::Side::Own, OrderCounters::Scope::WithoutAll);
  OrderCounters::copyIntoSession(child, OrderCounters::Side::Child, OrderCounters::Scope::WithoutAll);
  EXPECT_EQ(SessionStore::shared().allNum(), SessionStore::Value(kit::Json(30)));
  EXPECT_EQ(SessionStore::shared().childAllNum(), SessionStore::Value(kit::Json(40)));
  EXPECT_EQ(SessionStore::shared().cancelNum(), SessionStore::Value(kit::Json(2)));
  EXPECT_EQ(SessionStore::shared().childPaymentNum(), SessionStore::Value(kit::Json("5")));
  EXPECT_FALSE(SessionStore::shared().childAgentNum()) << "a null counter is removed";
  EXPECT_FALSE(SessionStore::shared().doneNum()) << "so is a missing one";
}

}  // namespace
}  // namespace lz
