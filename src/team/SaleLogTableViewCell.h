#pragma once
// One recorded retail sale: the goods picture and name, "数量：5", and the time it was made.
#include "kit/foundation/Json.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace lz {

class SaleLogTableViewCell : public kit::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "dateCell";

  explicit SaleLogTableViewCell(kit::TableViewCellStyle style = kit::TableViewCellStyle::Default,
                                std::string reuseIdentifier = kReuseIdentifier);

  // A sale log record: `goods` → `goods_images` and `name`, `number`, `created_at`.
  void configureForCell(const kit::Json& record);

  const std::shared_ptr<kit::ImageView>& goodsImageView();
  const std::shared_ptr<kit::Label>& goodsLabel();
  const std::shared_ptr<kit::Label>& goodsCountLabel();
  const std::shared_ptr<kit::Label>& dateLabel();

 private:
  void layoutPageSubviews();

  std::shared_ptr<kit::ImageView> goodsImageView_;
  std::shared_ptr<kit::Label> goodsLabel_;
  std::shared_ptr<kit::Label> goodsCountLabel_;
  std::shared_ptr<kit::Label> dateLabel_;
};

}  // namespace lz
