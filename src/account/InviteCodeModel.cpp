/*
 * Maps a server record onto the struct's fields, then draws the QR picture from the mapped code.
 */
#include "account/InviteCodeModel.h"

#include "kit/media/QRCodeGenerator.h"

namespace lz {

// The table is built on the first call and shared by later ones. Each entry gives the property
// name, the server's key and the member it fills.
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

void InviteCodeModel::didMap(const kit::Json&) {
  // Needs inviteCode to be filled already. The picture is made only here, so changing inviteCode
  // afterwards leaves the old picture in place.
  qrCodeImage = kit::QRCodeGenerator::createQRCode(kQrCodeSize, inviteCode);
}

}  // namespace lz
