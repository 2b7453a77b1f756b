#pragma once
// One ordinary goods line of an order being confirmed: picture, name, the brand text, the
// quantity and the unit price, as the quote gave them.
#include "kit/foundation/Json.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace lz {

class OrderShopListTableViewCell : public kit::TableViewCell {
 public:
  explicit OrderShopListTableViewCell(kit::TableViewCellStyle style = kit::TableViewCellStyle::Default,
                                      std::string reuseIdentifier = {});

  const std::shared_ptr<kit::ImageView>& goodsImage() const { return goodsImage_; }
  const std::shared_ptr<kit::Label>& goodsNameLabel() const { return goodsNameLabel_; }
  const std::shared_ptr<kit::Label>& goodsBrandLabel() const { return goodsBrandLabel_; }
  const std::shared_ptr<kit::Label>& goodsReserveLabel() const { return goodsReserveLabel_; }
  const std::shared_ptr<kit::Label>& goodsPriceLabel() const { return goodsPriceLabel_; }

  // One line of the quote's ordinary group: goods_img, name, number, user_price.
  void configureForCell(const kit::Json& goods);

 private:
  std::shared_ptr<kit::ImageView> goodsImage_;
  std::shared_ptr<kit::Label> goodsNameLabel_;
  std::shared_ptr<kit::Label> goodsBrandLabel_;
  std::shared_ptr<kit::Label> goodsReserveLabel_;
  std::shared_ptr<kit::Label> goodsPriceLabel_;
  std::shared_ptr<kit::View> bottomLine_;
};

}  // namespace lz
