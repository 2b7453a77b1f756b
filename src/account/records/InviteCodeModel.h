#pragma once
// One invitation code, with the QR picture of the code.
#include "kit/foundation/ModelMapper.h"
#include "kit/media/Image.h"

#include <memory>
#include <string>

namespace lz {

struct InviteCodeModel {
  long long userId = 0;        // user_id
  long long inviteCodeId = 0;  // id
  std::string inviteCode;      // invite_code: what the QR picture encodes
  std::string brand;           // brand
  long long level = 0;         // level
  std::string time;            // time, as the server sends it
  std::string endTime;         // end_time
  std::string createdAt;       // created_at
  std::string updatedAt;       // updated_at
  std::string userName;        // user_name
  std::string levelName;       // level_name

  // The QR picture of inviteCode, black modules on white, kQrCodeSize points square at the
  // main screen's scale: the card shows it at about that size. It is made when first asked
  // for, not when the record is mapped, and while anything holds it the record and its
  // copies answer that same picture; once nothing does, it is let go and made again on the
  // next call, so a long list keeps only the pictures on screen. nullptr when the code
  // cannot be drawn (empty or too long).
  kit::ImagePtr qrCodeImage() const;

  static constexpr double kQrCodeSize = 168;

  static const kit::ModelTable<InviteCodeModel>& modelTable();

 private:
  struct QrCodePicture {
    std::string content;
    std::weak_ptr<kit::Image> image;
  };
  // Shared by the record's copies.
  std::shared_ptr<QrCodePicture> qrCodePicture_ = std::make_shared<QrCodePicture>();
};

}  // namespace lz
