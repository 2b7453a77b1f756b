#pragma once
// One courier of the courier picker: its `template_name` on a white row.
#include "kit/foundation/Json.h"
#include "kit/ui/CollectionViewCell.h"
#include "kit/ui/Label.h"

#include <memory>

namespace lz {

class SelectShippingCollectionViewCell : public kit::CollectionViewCell {
 public:
  SelectShippingCollectionViewCell();

  const std::shared_ptr<kit::Label>& titleLabel() const { return titleLabel_; }
  void configureForCell(const kit::Json& shipping);

 private:
  std::shared_ptr<kit::Label> titleLabel_;
};

}  // namespace lz
