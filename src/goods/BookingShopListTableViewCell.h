#pragma once
// One booked goods line: the head "预订单", a check box, picture, name, quantity and unit
// price as the quote gave them. The list wires the check box.
#include "goods/records/BookingOrderModel.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace lz {

class BookingShopListTableViewCell : public kit::TableViewCell {
 public:
  explicit BookingShopListTableViewCell(kit::TableViewCellStyle style = kit::TableViewCellStyle::Default,
                                        std::string reuseIdentifier = {});

  const std::shared_ptr<kit::View>& headView() const { return headView_; }
  const std::shared_ptr<kit::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<kit::View>& lineView() const { return lineView_; }
  const std::shared_ptr<kit::Button>& selectButton() const { return selectButton_; }
  const std::shared_ptr<kit::ImageView>& goodsImage() const { return goodsImage_; }
  const std::shared_ptr<kit::Label>& goodsNameLabel() const { return goodsNameLabel_; }
  const std::shared_ptr<kit::Label>& goodsReserveLabel() const { return goodsReserveLabel_; }
  const std::shared_ptr<kit::Label>& goodsPriceLabel() const { return goodsPriceLabel_; }

  // The line's texts and picture, and its check box on exactly when the line is chosen.
  void configureForCell(const BookingOrderModel& line);

 private:
  std::shared_ptr<kit::View> headView_;
  std::shared_ptr<kit::Label> titleLabel_;
  std::shared_ptr<kit::View> lineView_;
  std::shared_ptr<kit::Button> selectButton_;
  std::shared_ptr<kit::ImageView> goodsImage_;
  std::shared_ptr<kit::Label> goodsNameLabel_;
  std::shared_ptr<kit::Label> goodsReserveLabel_;
  std::shared_ptr<kit::Label> goodsPriceLabel_;
  std::shared_ptr<kit::View> bottomLine_;
};

}  // namespace lz
