#pragma once
// A balance movement as an older reply shape named it. Nothing in the app makes one (the
// balance log shows the reply's own rows); it maps through the record table like any record,
// each property from the key of its own name.
#include "kit/foundation/ModelMapper.h"

#include <optional>
#include <string>

namespace lz {

struct BalanceDetailMadel {
  int tid = 0;
  int userid = 0;
  int money = 0;
  std::string logtype;
  std::string ctime;
  int updatetime = 0;
  std::string typestr;
  std::string flag;
  int balance = 0;

  static const kit::ModelTable<BalanceDetailMadel>& modelTable();
  // The record of a reply dictionary; nothing for a value of another shape.
  static std::optional<BalanceDetailMadel> initWithDictionary(const kit::Json& dictionary);
};

}  // namespace lz
