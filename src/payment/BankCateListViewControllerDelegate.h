#pragma once
// Hears which bank was chosen on the bank list: the bank record ("id", "name", "logo") as
// the server gave it.
#include "kit/foundation/Json.h"

namespace lz {

class BankCateListViewControllerDelegate {
 public:
  virtual ~BankCateListViewControllerDelegate() = default;
  virtual void selectedCate(const kit::Json& cate) = 0;
  virtual bool respondsToSelectedCate() const { return true; }
};

}  // namespace lz
