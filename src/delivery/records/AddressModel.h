#pragma once
// A consignee address with a region ("community") id and name, kept by the address editing
// screen; nothing fills one yet.
#include "kit/foundation/ModelMapper.h"

#include <string>

namespace lz {

struct AddressModel {
  std::string addrId;     // addr_id
  std::string userId;     // user_id
  std::string consignee;  // consignee
  std::string address;    // address
  std::string userPhone;  // phone_mob
  std::string commId;     // region_id
  std::string commName;   // region_name
  std::string isDefault;  // is_default

  static const kit::ModelTable<AddressModel>& modelTable();
};

}  // namespace lz
