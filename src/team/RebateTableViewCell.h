#pragma once
// One rebate record: order number and state, the subordinate who receives the rebate, the
// amount, the time, and the "返利" button (blue and active until the rebate is carried out).
#include "kit/foundation/Json.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace lz {

class RebateTableViewCell : public kit::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "RebateCell";
  static constexpr double kRowHeight = 160;
  static constexpr kit::Color kDoneColor = kit::Color::rgb(230, 230, 230);

  explicit RebateTableViewCell(kit::TableViewCellStyle style = kit::TableViewCellStyle::Default,
                               std::string reuseIdentifier = kReuseIdentifier);

  // A rebate record: `order_sn`, `status_name`, `cid_name`, `rebate_money`, `finish_time`.
  void configureForCell(const kit::Json& record);

  const std::shared_ptr<kit::Label>& orderNoLabel();
  const std::shared_ptr<kit::Label>& stateLabel();
  const std::shared_ptr<kit::View>& lineView();
  const std::shared_ptr<kit::Label>& nameLabel();
  const std::shared_ptr<kit::Label>& priceLabel();
  const std::shared_ptr<kit::Label>& dateLabel();
  const std::shared_ptr<kit::Button>& rebateButton();
  const std::shared_ptr<kit::View>& line1View();

 private:
  void layoutPageSubviews();

  std::shared_ptr<kit::Label> orderNoLabel_;
  std::shared_ptr<kit::Label> stateLabel_;
  std::shared_ptr<kit::View> lineView_;
  std::shared_ptr<kit::Label> nameLabel_;
  std::shared_ptr<kit::Label> priceLabel_;
  std::shared_ptr<kit::Label> dateLabel_;
  std::shared_ptr<kit::Button> rebateButton_;
  std::shared_ptr<kit::View> line1View_;
};

}  // namespace lz
