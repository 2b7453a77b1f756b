#pragma once
// One goods row of a retail sale form: picture, name, brand, price and quantity, filled from a
// goods dictionary (`imgurl`, `name`, `brandname`, `price`, `goodsNum`). The stock label stays
// hidden.
#include "kit/foundation/Json.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace lz {

class TerminalTableViewCell : public kit::TableViewCell {
 public:
  explicit TerminalTableViewCell(kit::TableViewCellStyle style = kit::TableViewCellStyle::Default,
                                 std::string reuseIdentifier = {});

  void configureForCell(const kit::Json& goods);
  void layoutPageSubviews();

  const std::shared_ptr<kit::ImageView>& goodsImage();
  const std::shared_ptr<kit::Label>& goodsNameLabel();
  const std::shared_ptr<kit::Label>& goodsBrandLabel();
  const std::shared_ptr<kit::Label>& goodsReserveLabel();
  const std::shared_ptr<kit::Label>& goodsPriceLabel();
  const std::shared_ptr<kit::Label>& goodsNumLabel();

 private:
  std::shared_ptr<kit::ImageView> goodsImage_;
  std::shared_ptr<kit::Label> goodsNameLabel_;
  std::shared_ptr<kit::Label> goodsBrandLabel_;
  std::shared_ptr<kit::Label> goodsReserveLabel_;
  std::shared_ptr<kit::Label> goodsPriceLabel_;
  std::shared_ptr<kit::Label> goodsNumLabel_;
};

}  // namespace lz
