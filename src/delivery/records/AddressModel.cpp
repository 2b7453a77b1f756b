/*
 * Supplies the table that ties each AddressModel member to its key in the reply. The keys often
 * differ from the member names, as with userPhone and "phone_mob".
 */
#include "delivery/records/AddressModel.h"

namespace lz {

const kit::ModelTable<AddressModel>& AddressModel::modelTable() {
  using M = AddressModel;
  // Built on the first call and shared by later ones, so the returned reference stays valid.
  static const auto table = kit::ModelTable<M>()
                                .map("addrId", "addr_id", &M::addrId)
                                .map("userId", "user_id", &M::userId)
                                .map("consignee", "consignee", &M::consignee)
                                .map("address", "address", &M::address)
                                .map("userPhone", "phone_mob", &M::userPhone)
                                .map("commId", "region_id", &M::commId)
                                .map("commName", "region_name", &M::commName)
                                .map("isDefault", "is_default", &M::isDefault);
  return table;
}

}  // namespace lz
