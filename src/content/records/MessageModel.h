#pragma once
// One system message.
#include "kit/foundation/ModelMapper.h"

#include <string>

namespace lz {

struct MessageModel {
  long long messageId = 0;  // id
  std::string receive;      // receive
  std::string status;       // status
  std::string title;        // title
  std::string message;      // message
  std::string type;         // type
  long long targetId = 0;   // target_id
  std::string createdAt;    // created_at
  long long isSend = 0;     // is_send
  std::string cidName;      // cid_name

  static const kit::ModelTable<MessageModel>& modelTable();
};

}  // namespace lz
