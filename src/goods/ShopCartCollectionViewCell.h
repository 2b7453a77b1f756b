#pragma once
// One cart line: select mark, picture, name, weight, unit price and the quantity between
// minus and plus. The cart wires the buttons each time it hands the cell out.
#include "goods/records/ShopCartModel.h"
#include "kit/ui/Button.h"
#include "kit/ui/CollectionViewCell.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

#include <memory>

namespace lz {

class ShopCartCollectionViewCell : public kit::CollectionViewCell {
 public:
  ShopCartCollectionViewCell();

  const std::shared_ptr<kit::Button>& selectButton() const { return selectButton_; }
  const std::shared_ptr<kit::ImageView>& goodsImageView() const { return goodsImageView_; }
  const std::shared_ptr<kit::Label>& goodsLabel() const { return goodsLabel_; }
  const std::shared_ptr<kit::Label>& goodsSizeLabel() const { return goodsSizeLabel_; }
  const std::shared_ptr<kit::Label>& goodsPriceLabel() const { return goodsPriceLabel_; }
  const std::shared_ptr<kit::Button>& minButton() const { return minButton_; }
  const std::shared_ptr<kit::Label>& quantityLabel() const { return quantityLabel_; }
  const std::shared_ptr<kit::Button>& addButton() const { return addButton_; }

  void configure(const ShopCartModel& line);

 private:
  std::shared_ptr<kit::Button> selectButton_;
  std::shared_ptr<kit::ImageView> goodsImageView_;
  std::shared_ptr<kit::Label> goodsLabel_;
  std::shared_ptr<kit::Label> goodsSizeLabel_;
  std::shared_ptr<kit::Label> goodsPriceLabel_;
  std::shared_ptr<kit::Button> minButton_;
  std::shared_ptr<kit::Label> quantityLabel_;
  std::shared_ptr<kit::Button> addButton_;
};

}  // namespace lz
