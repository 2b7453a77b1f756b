/*
 * Declares a cell whose views are made once, in the constructor, and refilled for each row by
 * configureForCell. The getters are public so that the user of the cell can reach the two buttons
 * and the quantity label.
 */
#pragma once
// One goods row of the retail sale: picture, name, and − and + beside the quantity entered.
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"
#include "team/records/SaleGoodsModel.h"

#include <memory>
#include <string>

namespace lz {

class SaleGoodsTableViewCell : public kit::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "SaleCell";

  explicit SaleGoodsTableViewCell(kit::TableViewCellStyle style = kit::TableViewCellStyle::Default,
                                  std::string reuseIdentifier = kReuseIdentifier);

  void configureForCell(const SaleGoodsModel& model);

  const std::shared_ptr<kit::ImageView>& goodsImageView();
  const std::shared_ptr<kit::Label>& goodsLabel();
  const std::shared_ptr<kit::Button>& addButton();
  const std::shared_ptr<kit::Label>& quantityLabel();
  const std::shared_ptr<kit::Button>& minButton();

 private:
  void layoutPageSubviews();

  // Empty until the matching getter is first called, so the cell's own code goes through the
  // getters and does not read these fields directly.
  std::shared_ptr<kit::ImageView> goodsImageView_;
  std::shared_ptr<kit::Label> goodsLabel_;
  std::shared_ptr<kit::Button> addButton_;
  std::shared_ptr<kit::Label> quantityLabel_;
  std::shared_ptr<kit::Button> minButton_;
};

}  // namespace lz
