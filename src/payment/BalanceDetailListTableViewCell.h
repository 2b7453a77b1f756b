#pragma once
// One balance movement: its name, its signed amount (green for money in, red otherwise) and
// its date.
#include "kit/foundation/Json.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace lz {

class BalanceDetailListTableViewCell : public kit::TableViewCell {
 public:
  BalanceDetailListTableViewCell(kit::TableViewCellStyle style, std::string reuseIdentifier);

  const std::shared_ptr<kit::Label>& titleLabel();
  const std::shared_ptr<kit::Label>& moneyLabel();
  const std::shared_ptr<kit::Label>& dateLabel();

  // Fills the labels from one movement ("type_name", "symbol", "money", "created_at").
  void configureForCell(const kit::Json& row);

 private:
  std::shared_ptr<kit::Label> titleLabel_;
  std::shared_ptr<kit::Label> moneyLabel_;
  std::shared_ptr<kit::Label> dateLabel_;
};

}  // namespace lz
