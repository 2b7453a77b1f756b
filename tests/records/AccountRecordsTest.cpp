/*
 * Checks how account records are filled from JSON replies and how an invite code record produces
 * its QR picture. Replies are parsed from literal text and run through the mapping helpers, then
 * the resulting fields are compared, including whether a value stayed text or became a number.
 * Pictures are decoded again to prove what they contain. Pointer comparisons and a weak pointer
 * establish when a picture is shared and when it is released.
 */
#include "account/records/InformationModel.h"
#include "account/records/InviteCodeModel.h"
#include "account/records/LevelModel.h"
#include "kit/media/CodeDetector.h"
#include "kit/ui/Screen.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Decodes the picture back to text, so tests check what a scanner would read instead of exact
// pixels. The list is empty when no code is found.
std::vector<std::string> codesIn(const kit::Image& picture) {
  std::vector<std::string> texts;
  for (const auto& found : kit::CodeDetector::detectQRCodes(picture)) texts.push_back(found.stringValue);
  return texts;
}

// Several keys do not match the property they fill: "audit" goes to unDeliveryNum, while
// "audit_status" goes to audit. Swapping them would still map cleanly, so the values 3 and 1
// differ on purpose.
TEST(InformationModelTest, EveryKeyMapsWithTheValueAsTheReplyGaveIt) {
  auto info = kit::mapObject<lz::InformationModel>(kit::Json::parse(R"({
    "cid_name": "张三", "level_name": "总代", "money": "88.00", "unDoneMoney": 12.5,
    "mobile": "13800000000", "brand": "岚芷", "wechat_id": "wx01", "now_address": "杭州",
    "cid": "330100199001010011", "openid": "LZ-0001", "portrait": "http://img/p.jpg",
    "not_payment": "2", "unsendnum": "1", "audit": 3, "bankCount": 2, "audit_status": 1,
    "level": 4, "orderNumber": {"all": 9}
  })"));
  ASSERT_TRUE(info);
  EXPECT_EQ(info->userName, "张三");
  EXPECT_EQ(info->level, "总代") << "the level's name, not its number";
  EXPECT_EQ(info->money, "88.00");
  // The number stays a number here, while money above stays the text "88.00"; the mapping does not
  // bring them to one type.
  EXPECT_EQ(info->unDoneMoney, 12.5);
  // One key, "mobile", fills both phone and bindPhone.
  EXPECT_EQ(info->phone, "13800000000");
  EXPECT_EQ(info->bindPhone, "13800000000");
  EXPECT_EQ(info->brand, "岚芷");
  EXPECT_EQ(info->wechatId, "wx01");
  EXPECT_EQ(info->nowAddress, "杭州");
  EXPECT_EQ(info->cid, "330100199001010011");
  EXPECT_EQ(info->openId, "LZ-0001");
  EXPECT_EQ(info->headimgUrl, "http://img/p.jpg");
  EXPECT_EQ(info->unPayNum, "2");
  EXPECT_EQ(info->unSendNum, "1");
  EXPECT_EQ(info->unDeliveryNum, 3);
  EXPECT_EQ(info->bankCount, 2);
  EXPECT_TRUE(info->audit.is_number()) << "copied into the session as a number";
  EXPECT_EQ(info->audit, 1);
}

// The first four keys are present in the reply yet have no mapping, so their properties keep their
// defaults: empty text or JSON null. For a mapped property, an explicit null and a missing key end
// the same way.
TEST(InformationModelTest, UnmappedPropertiesStayEmptyAndAbsentKeysLeaveNull) {
  auto info = kit::mapObject<lz::InformationModel>(kit::Json::parse(R"({
    "remark": "x", "unauditnum": "5", "orderStatus": {"all": 1}, "myChildOrderStatus": {"all": 2},
    "portrait": null
  })"));
  ASSERT_TRUE(info);
  EXPECT_EQ(info->remark, "");
  EXPECT_EQ(info->unauditnum, "");
  EXPECT_TRUE(info->orderStatus.is_null());
  EXPECT_TRUE(info->myChildOrderStatus.is_null());
  EXPECT_TRUE(info->headimgUrl.is_null()) << "so the session copy removes headImgurl";
  EXPECT_TRUE(info->phone.is_null());
}

// Unlike the information record, the level is converted: the text "5" becomes the number 5. The
// extra "id" key is ignored.
TEST(LevelModelTest, LevelNumberAndNameMapFromNumbersOrTexts) {
  auto levels = kit::mapList<lz::LevelModel>(kit::Json::parse(R"([
    {"level": 3, "level_name": "总代", "id": 9},
    {"level": "5", "level_name": "VIP"}
  ])"));
  ASSERT_TRUE(levels);
  ASSERT_EQ(levels->size(), 2u);
  EXPECT_EQ((*levels)[0].level, 3);
  EXPECT_EQ((*levels)[0].levelName, "总代");
  EXPECT_EQ((*levels)[1].level, 5);
  EXPECT_EQ((*levels)[1].levelName, "VIP");
}

TEST(InviteCodeModelTest, EveryKeyMapsAndTheRecordCarriesAQrImageOfItsCode) {
  auto codes = kit::mapList<lz::InviteCodeModel>(kit::Json::parse(R"([
    {"user_id": 7, "id": 31, "invite_code": "AB12CD", "brand": "岚芷", "level": "2",
     "time": "30天", "end_time": "2017-06-01 00:00:00", "created_at": "2017-05-01 00:00:00",
     "updated_at": "2017-05-02 08:09:10", "user_name": "张三", "level_name": "一级"},
    {"invite_code": "ZZ99"}
  ])"));
  ASSERT_TRUE(codes);
  ASSERT_EQ(codes->size(), 2u);
  const auto& code = (*codes)[0];
  EXPECT_EQ(code.userId, 7);
  EXPECT_EQ(code.inviteCodeId, 31);
  EXPECT_EQ(code.inviteCode, "AB12CD");
  EXPECT_EQ(code.brand, "岚芷");
  EXPECT_EQ(code.level, 2);
  EXPECT_EQ(code.time, "30天");
  EXPECT_EQ(code.endTime, "2017-06-01 00:00:00") << "times stay as the server sends them";
  EXPECT_EQ(code.createdAt, "2017-05-01 00:00:00");
  EXPECT_EQ(code.updatedAt, "2017-05-02 08:09:10");
  EXPECT_EQ(code.userName, "张三");
  EXPECT_EQ(code.levelName, "一级");

  auto picture = code.qrCodeImage();
  ASSERT_TRUE(picture);
  // The width may differ from the nominal size by up to 8, but the picture must be exactly square.
  EXPECT_NEAR(picture->size().width, lz::InviteCodeModel::kQrCodeSize, 8);
  EXPECT_EQ(picture->size().width, picture->size().height);
  EXPECT_EQ(picture->scale(), kit::Screen::mainScreen().scale());
  EXPECT_EQ(codesIn(*picture), (std::vector<std::string>{"AB12CD"}));
  auto other = (*codes)[1].qrCodeImage();
  ASSERT_TRUE(other);
  // Pointers are compared here, not pixels.
  EXPECT_NE(picture, other) << "every record has its own picture";
}

// Ownership of the picture lies with whoever shows it. The record hands out the same one while it
// is held, and makes a new one once the last holder lets go.
TEST(InviteCodeModelTest, ThePictureIsMadeWhenAskedForAndKeptOnlyWhileHeld) {
  auto codes =
      kit::mapList<lz::InviteCodeModel>(kit::Json::parse(R"([{"invite_code": "AB12CD"}, {"invite_code": ""}])"));
  ASSERT_TRUE(codes);
  // Copied before any picture exists, so the sharing checked below cannot come from copying a
  // picture pointer that was already set.
  const lz::InviteCodeModel copy = (*codes)[0];
  auto shown = (*codes)[0].qrCodeImage();
  ASSERT_TRUE(shown);
  EXPECT_EQ((*codes)[0].qrCodeImage(), shown) << "the same picture while it is held";
  EXPECT_EQ(copy.qrCodeImage(), shown) << "copies of the record share it";

  // A weak pointer observes the picture without keeping it alive, so after the reset it would
  // still be valid only if the record held on to it.
  std::weak_ptr<kit::Image> let = shown;
  shown.reset();
  EXPECT_TRUE(let.expired()) << "the record does not keep a picture nothing shows";
  auto again = copy.qrCodeImage();
  ASSERT_TRUE(again);
  // The remade picture has the same pixels as one for the same code.
  EXPECT_EQ(again->rgba(), (*codes)[0].qrCodeImage()->rgba());

  // The old picture is still held by "again" at this point, so changing the code must lead to a
  // new picture instead of the one already shared.
  lz::InviteCodeModel changed = copy;
  changed.inviteCode = "ZZ99";
  ASSERT_TRUE(changed.qrCodeImage());
  EXPECT_EQ(codesIn(*changed.qrCodeImage()), (std::vector<std::string>{"ZZ99"}));
  EXPECT_FALSE((*codes)[1].qrCodeImage()) << "an empty code has no picture";
}

}  // namespace
