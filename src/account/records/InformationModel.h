#pragma once
// The logged-in user's profile as the information reply gives it. Every mapped property
// holds the reply's value unchanged (text or number; null when the key is absent), because
// readers copy some of them into the session as they came.
#include "kit/foundation/ModelMapper.h"

#include <string>

namespace lz {

struct InformationModel {
  kit::Json userName;       // cid_name
  kit::Json level;          // level_name: the level's display name
  kit::Json money;          // money
  kit::Json unDoneMoney;    // unDoneMoney
  kit::Json phone;          // mobile
  kit::Json brand;          // brand
  kit::Json wechatId;       // wechat_id
  kit::Json nowAddress;     // now_address
  kit::Json bindPhone;      // mobile, the same value as phone
  kit::Json cid;            // cid
  kit::Json openId;         // openid
  kit::Json headimgUrl;     // portrait
  kit::Json unPayNum;       // not_payment
  kit::Json unSendNum;      // unsendnum
  kit::Json unDeliveryNum;  // audit (not audit_status)
  kit::Json bankCount;      // bankCount
  kit::Json audit;          // audit_status

  // Declared but never mapped: they stay empty whatever the reply holds.
  std::string remark;
  std::string unauditnum;
  kit::Json orderStatus;
  kit::Json myChildOrderStatus;

  static const kit::ModelTable<InformationModel>& modelTable();

  // What a successful profile load copies into the session, in this order: headImgurl,
  // userName, bankcardNum, phone, money, levelName, audit, unDoneMoney. Values go as the
  // reply gave them, the two counts as their decimal text; an absent value removes its key.
  // The balance screen's copy leaves out levelName and audit.
  enum class SessionCopy { Full, WithoutLevelAndAudit };
  void copyIntoSession(SessionCopy copy = SessionCopy::Full) const;
};

}  // namespace lz
