#pragma once
// One freight template: its name, "首重 %@元/%@kg" and "续重 %@元/%@kg" as the reply gives the
// values; the default template is blue with white text and the default mark.
#include "kit/foundation/Json.h"
#include "kit/ui/CollectionViewCell.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "screen/Palette.h"

#include <memory>

namespace lz {

class GetShippingModelCollectionViewCell : public kit::CollectionViewCell {
 public:
  static constexpr kit::Color kDefaultColor = palette::kBlue;

  GetShippingModelCollectionViewCell();

  const std::shared_ptr<kit::View>& shippingBackgroundView() const { return shippingBackgroundView_; }
  const std::shared_ptr<kit::Label>& shippingLabel() const { return shippingLabel_; }
  const std::shared_ptr<kit::Label>& firstWeightLabel() const { return firstWeightLabel_; }
  const std::shared_ptr<kit::Label>& addWeightLabel() const { return addWeightLabel_; }
  const std::shared_ptr<kit::ImageView>& defaultImageView() const { return defaultImageView_; }

  void configureForCell(const kit::Json& shipping);

 private:
  std::shared_ptr<kit::View> shippingBackgroundView_;
  std::shared_ptr<kit::Label> shippingLabel_;
  std::shared_ptr<kit::Label> firstWeightLabel_;
  std::shared_ptr<kit::Label> addWeightLabel_;
  std::shared_ptr<kit::ImageView> defaultImageView_;
};

}  // namespace lz
