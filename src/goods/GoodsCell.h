#pragma once
// One goods of the catalogue: picture, name, brand ("品牌：%@") and the agent's price.
#include "kit/foundation/Json.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace lz {

class GoodsCell : public kit::TableViewCell {
 public:
  explicit GoodsCell(kit::TableViewCellStyle style = kit::TableViewCellStyle::Default, std::string reuseIdentifier = {});

  const std::shared_ptr<kit::ImageView>& goodsImage() const { return goodsImage_; }
  const std::shared_ptr<kit::Label>& goodsNameLabel() const { return goodsNameLabel_; }
  const std::shared_ptr<kit::Label>& goodsBrandLabel() const { return goodsBrandLabel_; }
  const std::shared_ptr<kit::Label>& goodsPriceLabel() const { return goodsPriceLabel_; }

  // A goods object of the list reply: goods_img, name, category_name, user_price.
  void configureForCell(const kit::Json& goods);

 private:
  std::shared_ptr<kit::ImageView> goodsImage_;
  std::shared_ptr<kit::Label> goodsNameLabel_;
  std::shared_ptr<kit::Label> goodsBrandLabel_;
  std::shared_ptr<kit::Label> goodsPriceLabel_;
  std::shared_ptr<kit::View> bottomLine_;
};

}  // namespace lz
