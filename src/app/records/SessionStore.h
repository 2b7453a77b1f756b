#pragma once
// The logged-in user's record, one user-defaults entry per property, named exactly like the
// property. Values are kept as the writer gives them (a reply's text or number), so readers
// take their description or integer value. Nothing is cached: every read goes to the store.
#include "kit/foundation/Json.h"

#include <optional>
#include <string>
#include <vector>

// name, Name (for the setter): every key of the session, in declaration order.
#define LZ_SESSION_KEYS(X)                    \
  X(token, Token)                             \
  X(userId, UserId)                           \
  X(firstOrder, FirstOrder)                   \
  X(wechatName, WechatName)                   \
  X(level, Level)                             \
  X(wechatId, WechatId)                       \
  X(nowAddress, NowAddress)                   \
  X(serviceQQ, ServiceQQ)                     \
  X(prepay, Prepay)                           \
  X(stockLevel, StockLevel)                   \
  X(idCardAddress, IdCardAddress)             \
  X(sex, Sex)                                 \
  X(stockName, StockName)                     \
  X(idCardName, IdCardName)                   \
  X(isPrepay, IsPrepay)                       \
  X(mobile, Mobile)                           \
  X(idCard, IdCard)                           \
  X(parentName, ParentName)                   \
  X(levelName, LevelName)                     \
  X(audit, Audit)                             \
  X(uuId, UuId)                               \
  X(headImgurl, HeadImgurl)                   \
  X(userName, UserName)                       \
  X(bankcardNum, BankcardNum)                 \
  X(phone, Phone)                             \
  X(money, Money)                             \
  X(unDoneMoney, UnDoneMoney)                 \
  X(notFirstRun, NotFirstRun)                 \
  X(allNum, AllNum)                           \
  X(cancelNum, CancelNum)                     \
  X(notPaymentNum, NotPaymentNum)             \
  X(paymentNum, PaymentNum)                   \
  X(deliveryNum, DeliveryNum)                 \
  X(returnGoodsNum, ReturnGoodsNum)           \
  X(auditNum, AuditNum)                       \
  X(doneNum, DoneNum)                         \
  X(agentNum, AgentNum)                       \
  X(childAllNum, ChildAllNum)                 \
  X(childCancelNum, ChildCancelNum)           \
  X(childNotPaymentNum, ChildNotPaymentNum)   \
  X(childPaymentNum, ChildPaymentNum)         \
  X(childDeliveryNum, ChildDeliveryNum)       \
  X(childReturnGoodsNum, ChildReturnGoodsNum) \
  X(childAuditNum, ChildAuditNum)             \
  X(childDoneNum, ChildDoneNum)               \
  X(childAgentNum, ChildAgentNum)

namespace lz {

class SessionStore {
 public:
  using Value = std::optional<kit::Json>;

  // The shared instance, over kit::UserDefaults::standard().
  static SessionStore& shared();

  // For each key: `name()` answers the stored value or nothing; `setName(v)` stores it, and
  // setting nothing (or a JSON null) removes the key.
#define LZ_SESSION_ACCESSORS(name, Name)     \
  Value name() const { return read(#name); } \
  void set##Name(const Value& value) { write(#name, value); }
  LZ_SESSION_KEYS(LZ_SESSION_ACCESSORS)
#undef LZ_SESSION_ACCESSORS

  // Logout: removes every key but `notFirstRun`, in the fixed order of clearedKeys().
  void clearUserDefaults();
  // A login or registration is about to write a person's keys. Before the stored session is
  // read, it replaces that session whole: every key clearUserDefaults removes is removed first,
  // so no key of the person stored there is taken in beside the new person's. Once it is read,
  // the keys the writer does not carry stay until their own writers refresh them.
  void beginSession();

  static const std::vector<std::string>& allKeys();
  static const std::vector<std::string>& clearedKeys();

  // Readers' helpers: the "%@" description ("" when absent) and the integer value (0).
  static std::string text(const Value& value);
  static long long integer(const Value& value);

 private:
  SessionStore() = default;
  Value read(const char* key) const;
  void write(const char* key, const Value& value);
};

}  // namespace lz
