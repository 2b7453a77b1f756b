/*
 * Maps an invitation record and draws its QR picture on demand, remembering the last picture
 * through a weak pointer that the record's copies share.
 */
#include "account/records/InviteCodeModel.h"

#include "kit/media/QRCodeGenerator.h"
#include "kit/ui/Screen.h"

namespace lz {

const kit::ModelTable<InviteCodeModel>& InviteCodeModel::modelTable() {
  using M = InviteCodeModel;
  static const auto table = kit::ModelTable<M>()
                                .map("userId", "user_id", &M::userId)
                                .map("inviteCodeId", "id", &M::inviteCodeId)
                                .map("inviteCode", "invite_code", &M::inviteCode)
                                .map("brand", "brand", &M::brand)
                                .map("level", "level", &M::level)
                                .map("time", "time", &M::time)
                                .map("endTime", "end_time", &M::endTime)
                                .map("createdAt", "created_at", &M::createdAt)
                                .map("updatedAt", "updated_at", &M::updatedAt)
                                .map("userName", "user_name", &M::userName)
                                .map("levelName", "level_name", &M::levelName);
  return table;
}

kit::ImagePtr InviteCodeModel::qrCodeImage() const {
  QrCodePicture& picture = *qrCodePicture_;
  // The code is compared first because inviteCode can be changed after drawing. If a copy is
  // changed from A to B and drawn, the shared slot holds B, and the record still holding A misses
  // and draws again.
  kit::ImagePtr image = picture.content == inviteCode ? picture.image.lock() : nullptr;
  if (image) return image;
  image = kit::QRCodeGenerator::createQRCode(kQrCodeSize, inviteCode, kit::Screen::mainScreen().scale());
  picture.content = inviteCode;
  // A failed drawing leaves this pointer empty, so the next call tries again.
  picture.image = image;
  return image;
}

}  // namespace lz
