/*
 * Maps the profile reply to InformationModel and copies part of it into the shared SessionStore.
 * The table decides which reply key fills which property, and copyIntoSession then writes the
 * values on, turning two of them into text and leaving two out on request.
 */
#include "account/records/InformationModel.h"

#include "app/records/SessionStore.h"

namespace lz {

const kit::ModelTable<InformationModel>& InformationModel::modelTable() {
  using M = InformationModel;
  // Each row gives property name, reply key and member. The table is built on the first call and
  // reused. A reply with audit 3 and audit_status 1 yields unDeliveryNum 3 and audit 1.
  static const auto table = kit::ModelTable<M>()
                                .map("userName", "cid_name", &M::userName)
                                .map("level", "level_name", &M::level)
                                .map("money", "money", &M::money)
                                .map("unDoneMoney", "unDoneMoney", &M::unDoneMoney)
                                .map("phone", "mobile", &M::phone)
                                .map("brand", "brand", &M::brand)
                                .map("wechatId", "wechat_id", &M::wechatId)
                                .map("nowAddress", "now_address", &M::nowAddress)
                                .map("bindPhone", "mobile", &M::bindPhone)
                                .map("cid", "cid", &M::cid)
                                .map("openId", "openid", &M::openId)
                                .map("headimgUrl", "portrait", &M::headimgUrl)
                                .map("unPayNum", "not_payment", &M::unPayNum)
                                .map("unSendNum", "unsendnum", &M::unSendNum)
                                .map("unDeliveryNum", "audit", &M::unDeliveryNum)
                                .map("bankCount", "bankCount", &M::bankCount)
                                .map("audit", "audit_status", &M::audit);
  return table;
}

namespace {

// A count as decimal text; nothing (which removes the key) when the reply had none.
SessionStore::Value decimalText(const kit::Json& count) {
  // Tested before the conversion, because describing a null would give a value to store instead of
  // removing the key.
  if (count.is_null()) return std::nullopt;
  return kit::Json(kit::value::description(count));
}

}  // namespace

void InformationModel::copyIntoSession(SessionCopy copy) const {
  auto& session = SessionStore::shared();
  const bool withLevelAndAudit = copy == SessionCopy::Full;
  session.setHeadImgurl(headimgUrl);
  session.setUserName(userName);
  session.setBankcardNum(decimalText(bankCount));
  session.setPhone(phone);
  session.setMoney(money);
  // When left out, levelName and audit keep what the session already had; they are not cleared.
  if (withLevelAndAudit) session.setLevelName(level);
  if (withLevelAndAudit) session.setAudit(audit);
  // Stored as text, unlike money: a number 12 goes in as "12" here, while money would stay the
  // number 12.
  session.setUnDoneMoney(decimalText(unDoneMoney));
}

}  // namespace lz
