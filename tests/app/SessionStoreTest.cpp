/*
 * Exercises the session store through its getters and setters against a defaults file in a
 * temporary folder. A table ties each key's literal name to its accessors, so the tests can loop
 * over the keys, writing through the store and reading through kit::UserDefaults, or the other way
 * round. Both objects are shared across the process, so the fixture points the defaults at a fresh
 * file before each test and deletes the folder afterwards. The tests count on that empty start,
 * for example when they compare the number of stored keys with the table.
 */
#include "app/records/SessionStore.h"

#include "kit/foundation/UserDefaults.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using lz::SessionStore;
using Getter = SessionStore::Value (SessionStore::*)() const;
using Setter = void (SessionStore::*)(const SessionStore::Value&);

// One row must hold the getter and setter of the same key, since the loops write through one and
// expect the value back from the other.
struct KeyRow {
  const char* key;
  // A member function pointer, called as (store().*row.get)(); the outer brackets are needed
  // because a call binds tighter than .* does.
  Getter get;
  Setter set;
};

// Every key under the name the persisted format uses, written out on its own so that a
// mistyped key in the store is caught.
const std::vector<KeyRow> kKeys = {
    {"token", &SessionStore::token, &SessionStore::setToken},
    {"userId", &SessionStore::userId, &SessionStore::setUserId},
    {"firstOrder", &SessionStore::firstOrder, &SessionStore::setFirstOrder},
    {"wechatName", &SessionStore::wechatName, &SessionStore::setWechatName},
    {"level", &SessionStore::level, &SessionStore::setLevel},
    {"wechatId", &SessionStore::wechatId, &SessionStore::setWechatId},
    {"nowAddress", &SessionStore::nowAddress, &SessionStore::setNowAddress},
    {"serviceQQ", &SessionStore::serviceQQ, &SessionStore::setServiceQQ},
    {"prepay", &SessionStore::prepay, &SessionStore::setPrepay},
    {"stockLevel", &SessionStore::stockLevel, &SessionStore::setStockLevel},
    {"idCardAddress", &SessionStore::idCardAddress, &SessionStore::setIdCardAddress},
    {"sex", &SessionStore::sex, &SessionStore::setSex},
    {"stockName", &SessionStore::stockName, &SessionStore::setStockName},
    {"idCardName", &SessionStore::idCardName, &SessionStore::setIdCardName},
    {"isPrepay", &SessionStore::isPrepay, &SessionStore::setIsPrepay},
    {"mobile", &SessionStore::mobile, &SessionStore::setMobile},
    {"idCard", &SessionStore::idCard, &SessionStore::setIdCard},
    {"parentName", &SessionStore::parentName, &SessionStore::setParentName},
    {"levelName", &SessionStore::levelName, &SessionStore::setLevelName},
    {"audit", &SessionStore::audit, &SessionStore::setAudit},
    {"uuId", &SessionStore::uuId, &SessionStore::setUuId},
    {"headImgurl", &SessionStore::headImgurl, &SessionStore::setHeadImgurl},
    {"userName", &SessionStore::userName, &SessionStore::setUserName},
    {"bankcardNum", &SessionStore::bankcardNum, &SessionStore::setBankcardNum},
    {"phone", &SessionStore::phone, &SessionStore::setPhone},
    {"money", &SessionStore::money, &SessionStore::setMoney},
    {"unDoneMoney", &SessionStore::unDoneMoney, &SessionStore::setUnDoneMoney},
    {"notFirstRun", &SessionStore::notFirstRun, &SessionStore::setNotFirstRun},
    {"allNum", &SessionStore::allNum, &SessionStore::setAllNum},
    {"cancelNum", &SessionStore::cancelNum, &SessionStore::setCancelNum},
    {"notPaymentNum", &SessionStore::notPaymentNum, &SessionStore::setNotPaymentNum},
    {"paymentNum", &SessionStore::paymentNum, &SessionStore::setPaymentNum},
    {"deliveryNum", &SessionStore::deliveryNum, &SessionStore::setDeliveryNum},
    {"returnGoodsNum", &SessionStore::returnGoodsNum, &SessionStore::setReturnGoodsNum},
    {"auditNum", &SessionStore::auditNum, &SessionStore::setAuditNum},
    {"doneNum", &SessionStore::doneNum, &SessionStore::setDoneNum},
    {"agentNum", &SessionStore::agentNum, &SessionStore::setAgentNum},
    {"childAllNum", &SessionStore::childAllNum, &SessionStore::setChildAllNum},
    {"childCancelNum", &SessionStore::childCancelNum, &SessionStore::setChildCancelNum},
    {"childNotPaymentNum", &SessionStore::childNotPaymentNum, &SessionStore::setChildNotPaymentNum},
    {"childPaymentNum", &SessionStore::childPaymentNum, &SessionStore::setChildPaymentNum},
    {"childDeliveryNum", &SessionStore::childDeliveryNum, &SessionStore::setChildDeliveryNum},
    {"childReturnGoodsNum", &SessionStore::childReturnGoodsNum, &SessionStore::setChildReturnGoodsNum},
    {"childAuditNum", &SessionStore::childAuditNum, &SessionStore::setChildAuditNum},
    {"childDoneNum", &SessionStore::childDoneNum, &SessionStore::setChildDoneNum},
    {"childAgentNum", &SessionStore::childAgentNum, &SessionStore::setChildAgentNum},
};

class SessionStoreTest : public ::testing::Test {
 protected:
  // The process id keeps test programs running side by side apart, and the test name does the same
  // for tests within one process.
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("lz-session-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A folder left by an earlier process with the same id would bring old keys into the test.
    // Removing a folder that isn't there is no error.
    std::filesystem::remove_all(folder_);
    // Has to come before the test body touches the store, or its keys would go to whichever file
    // was in use before.
    kit::UserDefaults::useFile((folder_ / "defaults.json").string());
  }
  // What is still to be written goes now, not into the folder once it is gone.
  void TearDown() override {
    kit::UserDefaults::standard().synchronize();
    std::filesystem::remove_all(folder_);
  }

  kit::UserDefaults& defaults() { return kit::UserDefaults::standard(); }
  SessionStore& store() { return SessionStore::shared(); }

  // Kept from SetUp so that TearDown deletes exactly the folder this test used.
  std::filesystem::path folder_;
};

TEST_F(SessionStoreTest, EveryKeyIsStoredUnderItsOwnNameAndRemovedBySettingNothing) {
  for (const auto& row : kKeys) {
    SCOPED_TRACE(row.key);
    // Checked just before the row's own setter but after the setters of all earlier rows, so a
    // getter that reads an earlier row's key fails here.
    EXPECT_FALSE((store().*row.get)().has_value()) << "no reader gets a default";
    (store().*row.set)(kit::Json(std::string("v-") + row.key));
    // The value carries the key, such as "v-token", so a value that landed under another key can't
    // pass for the right one.
    EXPECT_EQ(defaults().objectForKey(row.key), kit::Json(std::string("v-") + row.key));
    EXPECT_EQ((store().*row.get)(), kit::Json(std::string("v-") + row.key));
  }
  // Nothing has been removed yet, so the count must match the table: a setter that wrote a second
  // key would make it larger, two setters sharing a key smaller.
  EXPECT_EQ(defaults().dictionaryRepresentation().size(), kKeys.size()) << "no key written twice or under a prefix";

  for (const auto& row : kKeys) {
    (store().*row.set)(std::nullopt);
    EXPECT_FALSE(defaults().objectForKey(row.key).has_value()) << row.key;
  }
  // The loop above has already removed the token, so it is set again to give the null something to
  // remove.
  store().setToken(kit::Json("t"));
  store().setToken(kit::Json());
  EXPECT_FALSE(store().token().has_value()) << "a JSON null removes the key too";
}

TEST_F(SessionStoreTest, ValuesKeepTheFormTheReplyGaveAndReadAlike) {
  store().setIsPrepay(kit::Json(1));
  EXPECT_TRUE(store().isPrepay()->is_number());
  // integer() takes the number 1 and the text "1" alike, so callers needn't know which form was
  // stored.
  EXPECT_EQ(SessionStore::integer(store().isPrepay()), 1);
  store().setIsPrepay(kit::Json("1"));
  EXPECT_TRUE(store().isPrepay()->is_string());
  EXPECT_EQ(SessionStore::integer(store().isPrepay()), 1);

  // The three unpaid forms are only held to be below 1, which is the line callers can test
  // against; the absent value further down must be exactly 0.
  for (const auto& unpaid : {kit::Json("0"), kit::Json(""), kit::Json(0)}) {
    store().setIsPrepay(unpaid);
    EXPECT_LT(SessionStore::integer(store().isPrepay()), 1) << unpaid.dump();
  }
  store().setIsPrepay(std::nullopt);
  EXPECT_EQ(SessionStore::integer(store().isPrepay()), 0);
  // No line of this test sets mobile, so its getter returns an empty optional.
  EXPECT_EQ(SessionStore::text(store().mobile()), "") << "an absent value reads as the empty text";

  store().setBankcardNum(kit::Json(2));
  EXPECT_EQ(SessionStore::text(store().bankcardNum()), "2");
  // The trailing zero must survive: a trip through a number would turn "12.50" into "12.5".
  store().setMoney(kit::Json("12.50"));
  EXPECT_EQ(SessionStore::text(store().money()), "12.50");
}

TEST_F(SessionStoreTest, ReadsGoToTheStoreEveryTime) {
  store().setToken(kit::Json("first"));
  // Writes past the store; a copy cached by setToken would still answer "first" below.
  defaults().setObject("token", kit::Json("changed behind the store's back"));
  EXPECT_EQ(store().token(), kit::Json("changed behind the store's back"));

  store().setLevel(kit::Json("3"));
  // Reloads without a synchronize() call of its own, so the level must come through the reload
  // from setLevel alone.
  defaults().reload();
  EXPECT_EQ(store().level(), kit::Json("3")) << "the session outlives the process";
}

TEST_F(SessionStoreTest, LogoutRemovesEverySessionKeyButTheFirstRunFlag) {
  for (const auto& row : kKeys) (store().*row.set)(kit::Json(1));
  // Replaces the 1 from the loop with true, so the check at the end also shows that the flag kept
  // its exact value.
  store().setNotFirstRun(kit::Json(true));
  // A key outside the table shows that logout removes keys by name instead of emptying the whole
  // file.
  defaults().setObject("unrelated", kit::Json("stays"));

  store().clearUserDefaults();

  for (const auto& row : kKeys) {
    // Wrapped in std::string because comparing two const char* would compare addresses, not the
    // characters.
    if (std::string(row.key) == "notFirstRun") continue;
    EXPECT_FALSE((store().*row.get)().has_value()) << row.key;
  }
  EXPECT_EQ(store().notFirstRun(), kit::Json(true));
  EXPECT_EQ(defaults().objectForKey("unrelated"), kit::Json("stays"));
}

}  // namespace
