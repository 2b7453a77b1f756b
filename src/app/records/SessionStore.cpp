/*
 * Keeps the session's properties in the standard user defaults, holding no copy of its own. The
 * accessors generated in the class pass their property name as the key to read and write, while
 * logout and the start of a new session remove keys through one shared list.
 */
#include "app/records/SessionStore.h"

#include "kit/foundation/UserDefaults.h"
#include "kit/foundation/Value.h"

namespace lz {

SessionStore& SessionStore::shared() {
  static SessionStore store;
  return store;
}

SessionStore::Value SessionStore::read(const char* key) const {
  return kit::UserDefaults::standard().objectForKey(key);
}

void SessionStore::write(const char* key, const Value& value) { kit::UserDefaults::standard().setObject(key, value); }

const std::vector<std::string>& SessionStore::allKeys() {
// Turns each property name into a string literal, so this list follows the macro table by itself
// and uses the same keys as the accessors.
#define LZ_SESSION_KEY_NAME(name, Name) #name,
  static const std::vector<std::string> keys = {LZ_SESSION_KEYS(LZ_SESSION_KEY_NAME)};
#undef LZ_SESSION_KEY_NAME
  return keys;
}

const std::vector<std::string>& SessionStore::clearedKeys() {
  // Written out by hand, unlike allKeys(): a key added to LZ_SESSION_KEYS survives a logout until
  // it is also named here. Of the present keys only `notFirstRun` is left out.
  static const std::vector<std::string> keys = {
      "headImgurl",
      "userName",
      "bankcardNum",
      "phone",
      "money",
      "audit",
      "unDoneMoney",
      "allNum",
      "cancelNum",
      "notPaymentNum",
      "paymentNum",
      "deliveryNum",
      "returnGoodsNum",
      "auditNum",
      "doneNum",
      "agentNum",
      "childAllNum",
      "childCancelNum",
      "childNotPaymentNum",
      "childPaymentNum",
      "childDeliveryNum",
      "childReturnGoodsNum",
      "childAuditNum",
      "childDoneNum",
      "childAgentNum",
      "token",
      "userId",
      "firstOrder",
      "wechatName",
      "level",
      "wechatId",
      "nowAddress",
      "serviceQQ",
      "prepay",
      "stockLevel",
      "idCardAddress",
      "sex",
      "stockName",
      "idCardName",
      "isPrepay",
      "mobile",
      "idCard",
      "parentName",
      "levelName",
      "uuId",
  };
  return keys;
}

void SessionStore::clearUserDefaults() {
  auto& defaults = kit::UserDefaults::standard();
  for (const auto& key : clearedKeys()) defaults.removeObjectForKey(key);
}

void SessionStore::beginSession() {
  // Must run before the new person's keys are written, since the clearing would remove those as
  // well.
  if (!kit::UserDefaults::standard().isRead()) clearUserDefaults();
}

std::string SessionStore::text(const Value& value) { return value ? kit::value::description(*value) : std::string(); }

// An absent value and a stored 0 both give 0; a caller that must tell them apart has to test the
// Value itself.
long long SessionStore::integer(const Value& value) { return value ? kit::value::integerValue(*value) : 0; }

}  // namespace lz
