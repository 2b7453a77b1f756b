#pragma once
// One goods of the first order: picture, name, price and the chosen quantity between minus
// and plus (the quantity can be typed too). The screen wires the buttons and the field.
#include "goods/records/FirstGoodsModel.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"
#include "kit/ui/TextField.h"

#include <memory>
#include <string>

namespace lz {

class FirstGoodsTableViewCell : public kit::TableViewCell {
 public:
  explicit FirstGoodsTableViewCell(kit::TableViewCellStyle style = kit::TableViewCellStyle::Default,
                                   std::string reuseIdentifier = {});

  const std::shared_ptr<kit::ImageView>& goodsImageView() const { return goodsImageView_; }
  const std::shared_ptr<kit::Label>& goodsLabel() const { return goodsLabel_; }
  const std::shared_ptr<kit::Label>& priceLabel() const { return priceLabel_; }
  const std::shared_ptr<kit::Button>& minButton() const { return minButton_; }
  const std::shared_ptr<kit::TextField>& quantityTextField() const { return quantityTextField_; }
  const std::shared_ptr<kit::Button>& addButton() const { return addButton_; }

  void configureForCell(const FirstGoodsModel& goods);

 private:
  std::shared_ptr<kit::ImageView> goodsImageView_;
  std::shared_ptr<kit::Label> goodsLabel_;
  std::shared_ptr<kit::Label> priceLabel_;
  std::shared_ptr<kit::Button> minButton_;
  std::shared_ptr<kit::TextField> quantityTextField_;
  std::shared_ptr<kit::Button> addButton_;
};

}  // namespace lz
