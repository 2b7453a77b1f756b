#include "payment/records/BalanceDetailMadel.h"

namespace lz {

const kit::ModelTable<BalanceDetailMadel>& BalanceDetailMadel::modelTable() {
  using M = BalanceDetailMadel;
  static const auto table = kit::ModelTable<M>()
                                .map("tid", "tid", &M::tid)
                                .map("userid", "userid", &M::userid)
                                .map("money", "money", &M::money)
                                .map("logtype", "logtype", &M::logtype)
                                .map("ctime", "ctime", &M::ctime)
                                .map("updatetime", "updatetime", &M::updatetime)
                                .map("typestr", "typestr", &M::typestr)
                                .map("flag", "flag", &M::flag)
                                .map("balance", "balance", &M::balance);
  return table;
}

std::optional<BalanceDetailMadel> BalanceDetailMadel::initWithDictionary(const kit::Json& dictionary) {
  return kit::mapObject<BalanceDetailMadel>(dictionary);
}

}  // namespace lz
