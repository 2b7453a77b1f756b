#pragma once
// One invitation code with the QR image of the code, made as the record is built.
#include "kit/foundation/ModelMapper.h"
#include "kit/media/Image.h"

#include <string>

namespace lz {

struct InviteCodeModel {
  long long userId = 0;        // user_id
  long long inviteCodeId = 0;  // id
  std::string inviteCode;      // invite_code: what the QR image encodes
  std::string brand;           // brand
  long long level = 0;         // level
  std::string time;            // time, as the server sends it
  std::string endTime;         // end_time
  std::string createdAt;       // created_at
  std::string updatedAt;       // updated_at
  std::string userName;        // user_name
  std::string levelName;       // level_name
  kit::ImagePtr qrCodeImage;   // never mapped: a 1024-point QR image of inviteCode

  static constexpr double kQrCodeSize = 1024;

  static const kit::ModelTable<InviteCodeModel>& modelTable();
  void didMap(const kit::Json& source);
};

}  // namespace lz
