/*
 * Fills a brand's name and logo from the keys of the same names, through one table shared by all
 * callers.
 */
#include "team/records/StockUserBrandModel.h"

namespace lz {

const kit::ModelTable<StockUserBrandModel>& StockUserBrandModel::modelTable() {
  static const auto table = kit::ModelTable<StockUserBrandModel>()
                                .map("name", "name", &StockUserBrandModel::name)
                                .map("logo", "logo", &StockUserBrandModel::logo);
  return table;
}

}  // namespace lz
